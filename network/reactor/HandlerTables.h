#pragma once

#include "engine/core/Object.h"
#include "network/reactor/EventHandler.h"

#include <cstddef>
#include <cstdint>
#include <map>

namespace Network {

// An ordered map of registration entries with one walking cursor. std::map never moves its
// nodes, which is what lets the reactor hold plain pointers to the entries.
template <class Key>
class ItemTable : public Tamsel::Object {
public:
    // 0, or -1 when the key is already present (the first entry stays as it was).
    std::int32_t Insert(Key key, IEventHandler* handler, std::uint32_t handle)
    {
        auto inserted = _items.try_emplace(key, handler, handle);
        return inserted.second ? 0 : -1;
    }

    void Remove(Key key)
    {
        auto found = _items.find(key);
        if (found == _items.end())
            return;
        if (_cursor == found)
            ++_cursor;
        _items.erase(found);
    }

    SEventItem* Find(Key key)
    {
        auto found = _items.find(key);
        return found == _items.end() ? nullptr : &found->second;
    }

    SEventItem* First()
    {
        _cursor = _items.begin();
        return Current();
    }

    SEventItem* Next()
    {
        if (_cursor != _items.end())
            ++_cursor;
        return Current();
    }

    void Clear()
    {
        _items.clear();
        _cursor = _items.end();
    }

    std::size_t Size() const { return _items.size(); }

private:
    SEventItem* Current() { return _cursor == _items.end() ? nullptr : &_cursor->second; }

    using Map = std::map<Key, SEventItem>;
    Map _items;
    typename Map::iterator _cursor = _items.end();
};

// The I/O registrations, keyed by socket.
class DemultiplexTable : public ItemTable<std::uint32_t> {
public:
    std::int32_t Insert(std::uint32_t handle, IEventHandler* handler)
    {
        return ItemTable::Insert(handle, handler, handle);
    }
};

// Signal or timer registrations, keyed by handler; a null handler is never an entry.
class EventHandlerItemMap : public ItemTable<IEventHandler*> {
public:
    std::int32_t Insert(IEventHandler* handler)
    {
        return handler ? ItemTable::Insert(handler, handler, 0) : -1;
    }
    void Remove(IEventHandler* handler)
    {
        if (handler)
            ItemTable::Remove(handler);
    }
    SEventItem* Find(IEventHandler* handler) { return handler ? ItemTable::Find(handler) : nullptr; }
};

} // namespace Network
