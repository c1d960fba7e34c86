#include "engine/core/SmallObjectPool.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QF_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define QF_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define QF_POISON(address, size) ((void)(address), (void)(size))
#define QF_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace Tamsel {

namespace {

constexpr std::size_t kHeader = sizeof(BlockHeader);

BlockHeader* HeaderOf(const void* address)
{
    return reinterpret_cast<BlockHeader*>(static_cast<char*>(const_cast<void*>(address)) - kHeader);
}

// The caller's bytes of a free block are poisoned under ASan, so a use after free that lands in
// the pool is still caught.
void PoisonPayload(void* block, std::size_t blockSize)
{
    QF_POISON(static_cast<char*>(block) + kHeader, blockSize - kHeader);
}

void UnpoisonPayload(void* block, std::size_t blockSize)
{
    QF_UNPOISON(static_cast<char*>(block) + kHeader, blockSize - kHeader);
}

} // namespace

FixedBlockPool::FixedBlockPool(std::size_t blockSize) : m_blockSize(blockSize)
{
    std::lock_guard lock(m_mutex);
    _Grow();
}

FixedBlockPool::~FixedBlockPool()
{
    while (m_chunks) {
        ChunkNode* node = m_chunks;
        m_chunks = node->next;
        QF_UNPOISON(node->chunk, m_blockSize * kBlocksPerChunk);
        std::free(node->chunk);
        std::free(node);
    }
}

void* FixedBlockPool::Acquire()
{
    std::lock_guard lock(m_mutex);
    if (!m_freeList && !_Grow())
        return nullptr;
    FreeBlock* block = m_freeList;
    m_freeList = block->next;
    UnpoisonPayload(block, m_blockSize);
    return block;
}

void FixedBlockPool::Release(void* block)
{
    PoisonPayload(block, m_blockSize);
    std::lock_guard lock(m_mutex);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = m_freeList;
    m_freeList = freed;
}

std::size_t FixedBlockPool::GetChunkCount() const
{
    std::lock_guard lock(m_mutex);
    return m_chunkCount;
}

bool FixedBlockPool::_Grow()
{
    char* chunk = static_cast<char*>(std::malloc(m_blockSize * kBlocksPerChunk));
    if (!chunk)
        return false;
    auto* node = static_cast<ChunkNode*>(std::malloc(sizeof(ChunkNode)));
    if (!node) {
        std::free(chunk);
        return false;
    }
    node->chunk = chunk;
    node->next = m_chunks;
    m_chunks = node;
    ++m_chunkCount;

    // Blocks of a fresh chunk are handed out from the highest address down.
    FreeBlock* below = m_freeList;
    for (int i = 0; i < kBlocksPerChunk; ++i) {
        char* block = chunk + static_cast<std::size_t>(i) * m_blockSize;
        auto* freeBlock = reinterpret_cast<FreeBlock*>(block);
        freeBlock->next = below;
        PoisonPayload(block, m_blockSize);
        below = freeBlock;
    }
    m_freeList = below;
    return true;
}

SmallObjectPool::SmallObjectPool()
{
    for (int c = 0; c < kClassCount; ++c)
        m_pools[static_cast<std::size_t>(c)] = new FixedBlockPool(UsableBytesOf(c) + kHeader);
}

SmallObjectPool& SmallObjectPool::Instance()
{
    // Never destroyed: objects with static storage may free pooled memory at any point of process
    // exit, and the chunks stay reachable for leak checkers through this pointer.
    static SmallObjectPool* const pool = new SmallObjectPool();
    return *pool;
}

int SmallObjectPool::ClassOf(std::size_t bytes)
{
    if (bytes >= kLargeThreshold)
        return -1;
    for (int c = 0; c < kClassCount - 1; ++c)
        if (bytes < (std::size_t{16} << c))
            return c;
    return kClassCount - 1;
}

std::size_t SmallObjectPool::UsableBytesOf(int sizeClass)
{
    return sizeClass == kClassCount - 1 ? kLargeThreshold : (std::size_t{16} << sizeClass);
}

FixedBlockPool* SmallObjectPool::OwnerOf(const void* address)
{
    return HeaderOf(address)->owner;
}

void* SmallObjectPool::Allocate(std::size_t bytes)
{
    int sizeClass = ClassOf(bytes);
    FixedBlockPool* owner = nullptr;
    void* block = nullptr;
    if (sizeClass >= 0) {
        owner = m_pools[static_cast<std::size_t>(sizeClass)];
        block = owner->Acquire();
    } else if (bytes <= SIZE_MAX - kHeader) {
        block = std::malloc(bytes + kHeader);
    }
    if (!block)
        throw std::bad_alloc();
    auto* header = static_cast<BlockHeader*>(block);
    header->owner = owner;
    return static_cast<char*>(block) + kHeader;
}

void SmallObjectPool::Free(void* address)
{
    if (!address)
        return;
    BlockHeader* header = HeaderOf(address);
    if (header->owner)
        header->owner->Release(header);
    else
        std::free(header);
}

} // namespace Tamsel
