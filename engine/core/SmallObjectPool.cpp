#include "engine/core/SmallObjectPool.h"

#include <algorithm>
#include <bit>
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

using FreeBlock = FixedBlockPool::FreeBlock;

// The free blocks a thread keeps per class. Constant-initialised and trivially destructible, so it
// stays usable while the thread's other thread-local objects are destroyed; the retirer below hands
// its blocks back when the thread ends, after which frees go straight to the pools.
struct ThreadCache {
    FreeBlock* head[SmallObjectPool::kClassCount];
    std::size_t count[SmallObjectPool::kClassCount];
    bool registered;
    bool retired;
};
// The engine is linked statically into executables, so the fast TLS model is safe.
__attribute__((tls_model("initial-exec"))) constinit thread_local ThreadCache t_cache{};

FreeBlock* TailOf(FreeBlock* head)
{
    while (head->next)
        head = head->next;
    return head;
}

struct ThreadCacheRetirer {
    ~ThreadCacheRetirer()
    {
        t_cache.retired = true;
        auto& pool = SmallObjectPool::Instance();
        for (int c = 0; c < SmallObjectPool::kClassCount; ++c) {
            if (FreeBlock* head = t_cache.head[c])
                pool.GetPool(c).ReleaseBatch(head, TailOf(head));
            t_cache.head[c] = nullptr;
            t_cache.count[c] = 0;
        }
    }
};
thread_local ThreadCacheRetirer t_retirer;

// This thread's cache, with its retirer registered on first use; null once the thread is ending.
ThreadCache* ThisThreadCache()
{
    ThreadCache& cache = t_cache;
    if (cache.retired)
        return nullptr;
    if (!cache.registered) {
        cache.registered = true;
        // Constructs the retirer, which registers its destructor for this thread's end.
        (void)&t_retirer;
    }
    return &cache;
}

void* TakeCached(FixedBlockPool& pool, int sizeClass)
{
    ThreadCache* thisThread = ThisThreadCache();
    if (!thisThread)
        return pool.Acquire();
    ThreadCache& cache = *thisThread;
    FreeBlock*& head = cache.head[sizeClass];
    if (!head) {
        std::size_t batch = std::max<std::size_t>(SmallObjectPool::ThreadCacheCapacity(sizeClass) / 2, 1);
        cache.count[sizeClass] = pool.AcquireBatch(head, batch);
        if (!head)
            return nullptr;
    }
    FreeBlock* block = head;
    head = block->next;
    --cache.count[sizeClass];
    UnpoisonPayload(block, pool.GetBlockSize());
    return block;
}

void PutCached(FixedBlockPool& pool, int sizeClass, void* block)
{
    ThreadCache* thisThread = ThisThreadCache();
    if (!thisThread) {
        pool.Release(block);
        return;
    }
    ThreadCache& cache = *thisThread;
    PoisonPayload(block, pool.GetBlockSize());
    FreeBlock*& head = cache.head[sizeClass];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = head;
    head = freed;
    std::size_t capacity = SmallObjectPool::ThreadCacheCapacity(sizeClass);
    if (++cache.count[sizeClass] <= capacity)
        return;
    // Keep the most recently freed half, give the rest back in one batch.
    std::size_t keep = capacity / 2;
    FreeBlock* last = head;
    for (std::size_t i = 1; i < keep; ++i)
        last = last->next;
    FreeBlock* rest = keep ? last->next : head;
    if (keep)
        last->next = nullptr;
    else
        head = nullptr;
    pool.ReleaseBatch(rest, TailOf(rest));
    cache.count[sizeClass] = keep;
}

} // namespace

FixedBlockPool::FixedBlockPool(std::size_t blockSize, int sizeClass) : m_blockSize(blockSize), m_sizeClass(sizeClass)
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

std::size_t FixedBlockPool::AcquireBatch(FreeBlock*& head, std::size_t count)
{
    std::lock_guard lock(m_mutex);
    head = nullptr;
    if (!m_freeList && !_Grow())
        return 0;
    head = m_freeList;
    FreeBlock* last = m_freeList;
    std::size_t taken = 1;
    while (taken < count && last->next) {
        last = last->next;
        ++taken;
    }
    m_freeList = last->next;
    last->next = nullptr;
    return taken;
}

void FixedBlockPool::ReleaseBatch(FreeBlock* head, FreeBlock* tail)
{
    std::lock_guard lock(m_mutex);
    tail->next = m_freeList;
    m_freeList = head;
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
        m_pools[static_cast<std::size_t>(c)] = new FixedBlockPool(UsableBytesOf(c) + kHeader, c);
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
    if (bytes >= 65536)
        return kClassCount - 1;
    // Below 16 bytes: class 0; then one class per power of two.
    int width = static_cast<int>(std::bit_width(bytes));
    return width <= 4 ? 0 : width - 4;
}

std::size_t SmallObjectPool::ThreadCacheCapacity(int sizeClass)
{
    // About 128 KB per class and thread, between 2 and 64 blocks.
    std::size_t blocks = (std::size_t{128} * 1024) / (UsableBytesOf(sizeClass) + kHeader);
    return std::clamp<std::size_t>(blocks, 2, 64);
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
    const int sizeClass = kPooling ? ClassOf(bytes) : -1;
    FixedBlockPool* owner = nullptr;
    void* block = nullptr;
    if (sizeClass >= 0) {
        owner = m_pools[static_cast<std::size_t>(sizeClass)];
        block = TakeCached(*owner, sizeClass);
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
    FixedBlockPool* owner = header->owner;
    if (!owner)
        std::free(header);
    else if (owner->GetSizeClass() >= 0)
        PutCached(*owner, owner->GetSizeClass(), header);
    else
        owner->Release(header);
}

} // namespace Tamsel
