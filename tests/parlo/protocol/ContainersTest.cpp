/*
 * Exercises the C containers through their public functions and, where the layout matters, by
 * reading struct fields such as capacity, count and free_count directly. Each test builds its own
 * container, drives it to an edge (empty, full, past the end, duplicate key, second free) and
 * destroys it at the end. Elements are mostly small integers cast to pointers, so order and
 * identity can be checked without allocating anything. The skip list's release callback writes to
 * a file-level vector, which has to be cleared before the releases of interest. The last test
 * expects calls on a null container to end the process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "wb_arraylist.h"
#include "wb_byte_buf.h"
#include "wb_hash_map.h"
#include "wb_list.h"
#include "wb_mem_slab.h"
#include "wb_object_pool.h"
#include "wb_skiplist.h"
#include "wb_stream.h"

namespace {

// Makes a recognisable fake element; the tests compare these pointers and do not dereference them.
// P(0) would equal nullptr, the "nothing there" result, so element values start at 1.
void* P(uintptr_t v) { return reinterpret_cast<void*>(v); }

TEST(ParloArrayList, SetPastTheEndFillsWithNulls) {
    arraylist_t* l = arraylist_create(0);
    EXPECT_EQ(l->capacity, 16u);
    ASSERT_EQ(arraylist_set(l, 5, P(7)), 0);
    EXPECT_EQ(l->count, 6u);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(arraylist_get(l, i), nullptr);
    EXPECT_EQ(arraylist_last(l), P(7));
    // Index 6 equals the count, the first index out of range, and reads as null just like the gaps
    // at 0 to 4.
    EXPECT_EQ(arraylist_get(l, 6), nullptr);
    arraylist_destory(l);
}

TEST(ParloArrayList, GrowthRule) {
    // Small arrays double (4 to 8, 16 to 32), while 64 grows by half to 96. Growth happens on the
    // push that finds the array full, not on the one that fills it.
    struct Case {
        uint32_t capacity, expected;
    } cases[] = {{16, 32}, {64, 96}, {4, 8}};
    for (const Case& c : cases) {
        arraylist_t* l = arraylist_create(c.capacity);
        for (uint32_t i = 0; i < c.capacity; ++i) ASSERT_EQ(arraylist_push(l, P(i + 1)), 0);
        EXPECT_EQ(l->capacity, c.capacity);
        ASSERT_EQ(arraylist_push(l, P(999)), 0);
        EXPECT_EQ(l->capacity, c.expected) << "from " << c.capacity;
        arraylist_destory(l);
    }
}

TEST(ParloArrayList, InsertRemoveAndEnds) {
    arraylist_t* l = arraylist_create(2);
    arraylist_push(l, P(1));
    arraylist_push(l, P(3));
    arraylist_insert(l, 1, P(2));
    // Elements 1, 2, 3 sit at 0 to 2, so this leaves nulls at 3 to 9 and puts 4 at index 10,
    // giving a count of 11.
    arraylist_insert(l, 10, P(4));  // past the count: like set
    EXPECT_EQ(l->count, 11u);
    EXPECT_EQ(arraylist_index_of(l, P(2)), 1);
    EXPECT_EQ(arraylist_index_of(l, P(42)), -1);
    EXPECT_EQ(arraylist_remove(l, P(2)), P(2));
    EXPECT_EQ(arraylist_remove(l, P(2)), nullptr);
    EXPECT_EQ(arraylist_remove_at(l, 100), nullptr);
    EXPECT_EQ(arraylist_pop_first(l), P(1));
    EXPECT_EQ(arraylist_pop_last(l), P(4));
    EXPECT_EQ(arraylist_first(l), P(3));
    arraylist_clear(l);
    EXPECT_EQ(arraylist_pop_last(l), nullptr);
    EXPECT_EQ(arraylist_first(l), nullptr);
    arraylist_destory(l);
}

TEST(ParloByteBuf, GrowsByDoublingAndReadsInItsByteOrder) {
    byte_buf_t* b = byte_buf_new();
    EXPECT_EQ(b->size, 1024u);
    // One byte more than the initial 1024 forces a single doubling.
    std::vector<uint8_t> data(1025, 0x5A);
    byte_buf_put_block(b, data.data(), 1025);
    EXPECT_EQ(b->size, 2048u);
    byte_buf_clear(b);
    byte_buf_put_u32(b, 0x01020304);
    EXPECT_EQ(b->data[0], 0x04);  // little-endian by default
    // The order applies to each put and get as it happens, so one buffer can mix both. The reads
    // below must switch order at the same points as the writes: u32 at 0 to 3, u16 at 4 to 5, u64
    // at 6 to 13.
    b->order = BYTE_BUF_BIG_ENDIAN;
    byte_buf_put_u16(b, 0x0A0B);
    EXPECT_EQ(b->data[4], 0x0A);
    byte_buf_put_u64(b, 0x1122334455667788ull);
    // Flipping to the write position makes exactly the 14 written bytes readable from the start,
    // so the u8 read after the three gets finds nothing left.
    ASSERT_EQ(byte_buf_flip_to(b, b->pos), 0);
    b->order = BYTE_BUF_LITTLE_ENDIAN;
    uint32_t u32 = 0;
    EXPECT_EQ(byte_buf_get_u32(b, &u32), 0);
    EXPECT_EQ(u32, 0x01020304u);
    b->order = BYTE_BUF_BIG_ENDIAN;
    uint16_t u16 = 0;
    EXPECT_EQ(byte_buf_get_u16(b, &u16), 0);
    EXPECT_EQ(u16, 0x0A0Bu);
    uint64_t u64 = 0;
    EXPECT_EQ(byte_buf_get_u64(b, &u64), 0);
    EXPECT_EQ(u64, 0x1122334455667788ull);
    // The 9 here and the 7 below are markers: a failed u8 read zeroes its output, while a failed
    // u16 read does not touch it.
    uint8_t u8 = 9;
    EXPECT_EQ(byte_buf_get_u8(b, &u8), -1);
    EXPECT_EQ(u8, 0);
    u16 = 7;
    EXPECT_EQ(byte_buf_get_u16(b, &u16), -1);
    EXPECT_EQ(u16, 7);  // left alone
    EXPECT_EQ(byte_buf_flip_to(b, 5000), -1);
    EXPECT_EQ(byte_buf_forward(b, 5000), -1);
    byte_buf_free(b);
}

TEST(ParloByteBuf, GetBlockCopiesWhatIsLeft) {
    byte_buf_t* b = byte_buf_new1(8);
    byte_buf_put_block(b, "abcd", 4);
    byte_buf_flip_to(b, 4);
    char out[10] = {};
    // Asking for more than is left gives a short read and its length; only a read with nothing
    // left returns -1.
    EXPECT_EQ(byte_buf_get_block(b, out, 10), 4);
    EXPECT_EQ(std::string(out, 4), "abcd");
    EXPECT_EQ(byte_buf_get_block(b, out, 10), -1);
    byte_buf_free(b);
}

TEST(ParloHashMap, InsertOverwritesAndGrowsValues) {
    hash_map_t* m = create_map(256);
    insert_map(m, "k", 1, "one", 3);
    insert_map(m, "k", 1, "a much longer value", 19);
    // The entry is looked up again after each insert, so the test does not depend on an entry
    // pointer surviving an overwrite.
    hash_entry_t* e = get_map(m, "k", 1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(hash_entry_value(e)), e->value_len), "a much longer value");
    insert_map(m, "k", 1, "x", 1);
    e = get_map(m, "k", 1);
    EXPECT_EQ(std::string(static_cast<char*>(hash_entry_value(e)), e->value_len), "x");
    // Colliding buckets: a map of one bucket still tells keys apart.
    hash_map_t* one = create_map(1);
    // Keys are the four raw bytes of i. Deleting the even ones must leave the 25 odd neighbours in
    // the same bucket reachable.
    for (uint32_t i = 0; i < 50; ++i) insert_map(one, &i, sizeof(i), &i, sizeof(i));
    for (uint32_t i = 0; i < 50; i += 2) del_map(one, &i, sizeof(i));
    for (uint32_t i = 0; i < 50; ++i) {
        hash_entry_t* x = get_map(one, &i, sizeof(i));
        if (i % 2 == 0) {
            EXPECT_EQ(x, nullptr);
        } else {
            ASSERT_NE(x, nullptr);
            EXPECT_EQ(*static_cast<uint32_t*>(hash_entry_value(x)), i);
        }
    }
    // "kk" begins with the stored key "k", so the key length has to take part in the match.
    EXPECT_EQ(get_map(m, "kk", 2), nullptr);
    destroy_map(one);
    destroy_map(m);
}

TEST(ParloList, FifoOrder) {
    list_t* l = create_list();
    EXPECT_EQ(list_pop(l), nullptr);
    for (uintptr_t i = 1; i <= 3; ++i) list_push(l, P(i));
    EXPECT_EQ(list_size(l), 3u);
    EXPECT_EQ(list_front(l), P(1));
    EXPECT_EQ(list_pop(l), P(1));
    EXPECT_EQ(list_pop(l), P(2));
    // Pushing between pops checks that 4 still queues behind the remaining 3.
    list_push(l, P(4));
    EXPECT_EQ(list_pop(l), P(3));
    EXPECT_EQ(list_pop(l), P(4));
    EXPECT_EQ(list_front(l), nullptr);
    list_push(l, P(5));
    list_clear(l);
    EXPECT_EQ(list_size(l), 0u);
    destroy_list(l);
}

TEST(ParloQueue, CapacityMinusOneUsable) {
    queue_t* q = queue_create(512);
    // A queue of 512 takes 511 elements; the next put returns 1 and leaves the size unchanged.
    for (uintptr_t i = 0; i < 511; ++i) ASSERT_EQ(queue_put(q, P(i + 1)), 0);
    EXPECT_EQ(queue_full(q), 1);
    EXPECT_EQ(queue_put(q, P(1)), 1);
    EXPECT_EQ(queue_size(q), 511);
    void* out = nullptr;
    for (uintptr_t i = 0; i < 300; ++i) {
        ASSERT_EQ(queue_get(q, &out), 0);
        EXPECT_EQ(out, P(i + 1));
    }
    // 511 - 300 leaves 211, and 200 more make 411. That is 711 puts in total, so the write
    // position has passed the end of the 512 slots.
    for (uintptr_t i = 0; i < 200; ++i) ASSERT_EQ(queue_put(q, P(1000 + i)), 0);  // wraps
    EXPECT_EQ(queue_size(q), 411);
    queue_destroy(q);
}

TEST(ParloQueue, OneProducerOneConsumer) {
    queue_t* q = queue_create(64);
    constexpr uintptr_t kCount = 100000;
    std::thread producer([q] {
        // i advances only when a put succeeds, so a full queue means retrying the same value. The
        // consumer spins likewise on empty, and any lost, repeated or reordered value breaks its
        // comparison.
        for (uintptr_t i = 1; i <= kCount;)
            if (queue_put(q, P(i)) == 0) ++i;
    });
    uintptr_t expected = 1;
    while (expected <= kCount) {
        void* out;
        if (queue_get(q, &out) == 0) {
            ASSERT_EQ(out, P(expected));
            ++expected;
        }
    }
    producer.join();
    void* out;
    EXPECT_EQ(queue_get(q, &out), 1);
    queue_destroy(q);
}

// The release callback receives only key and element, with no context pointer, so its record has
// to live outside the tests.
std::vector<std::pair<uint64_t, void*>> g_released;
void record_release(uint64_t key, void* e) { g_released.emplace_back(key, e); }

TEST(ParloSkipList, KeepsKeyOrderAndReleases) {
    g_released.clear();
    skiplist_t* l = skiplist_create(idu32_compare, record_release);
    std::vector<uint64_t> keys = {50, 3, 17, 99, 1, 42, 8, 77, 23, 64};
    for (uint64_t k : keys) ASSERT_EQ(skiplist_insert(l, k, P(k * 10)), 0);
    EXPECT_EQ(skiplist_insert(l, 17, P(555)), -1);  // the old element stays; the new pair is released
    ASSERT_EQ(g_released.size(), 1u);
    EXPECT_EQ(g_released[0], std::make_pair(uint64_t{17}, P(555)));
    EXPECT_EQ(skiplist_size(l), keys.size());
    EXPECT_EQ(skiplist_search(l, 17)->e, P(170));
    std::vector<uint64_t> walked;
    // Level 0 links every node, so following forward[0] visits all keys in ascending order.
    for (skiplist_node_t* n = skiplist_first(l); n; n = n->forward[0]) walked.push_back(n->key);
    std::vector<uint64_t> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(walked, sorted);
    // Remove returns the successor of the removed node, here 50 after 42. Null is therefore
    // ambiguous: it comes back for a missing key and for the last node alike.
    skiplist_node_t* next = skiplist_remove(l, 42);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->key, 50u);
    EXPECT_EQ(skiplist_remove(l, 42), nullptr);
    EXPECT_EQ(skiplist_remove(l, 99), nullptr);  // the last node has no successor
    EXPECT_EQ(skiplist_search(l, 99), nullptr);
    EXPECT_EQ(skiplist_size(l), keys.size() - 2);
    // Emptied so that only the releases made by skiplist_clear are counted: 10 keys less the 2
    // removed.
    g_released.clear();
    skiplist_clear(l);
    EXPECT_EQ(g_released.size(), keys.size() - 2);
    EXPECT_EQ(skiplist_first(l), nullptr);
    skiplist_destroy(l);
}

TEST(ParloSkipList, RemovingTheOnlyNode) {
    skiplist_t* l = skiplist_create(nullptr, nullptr);
    skiplist_insert(l, 5, P(5));
    EXPECT_EQ(skiplist_has_next(skiplist_first(l)), 0);
    EXPECT_EQ(skiplist_remove(l, 5), nullptr);
    EXPECT_EQ(skiplist_first(l), nullptr);
    EXPECT_EQ(skiplist_size(l), 0u);
    // Many keys without a comparator: byte order of the stored key, still one consistent order.
    for (uint64_t k = 0; k < 2000; ++k) skiplist_insert(l, k * 7919 % 2003, nullptr);
    // 2003 is prime and does not divide 7919, so the 2000 products give distinct remainders (0,
    // 1910, 1817, ...) in scattered order, and no insert is a duplicate.
    EXPECT_EQ(skiplist_size(l), 2000u);
    for (uint64_t k = 0; k < 2000; ++k) EXPECT_NE(skiplist_search(l, k * 7919 % 2003), nullptr);
    skiplist_destroy(l);
}

TEST(ParloComparators, CompareOnlyTheLowBits) {
    // Both low bytes are 0xFF, hence equal. In the next line the low halves are 2 and 1, so the
    // result is the reverse of comparing the full values.
    EXPECT_EQ(idu8_compare(0x1FF, 0x2FF), 0);
    EXPECT_EQ(idu16_compare(0x10002, 0x20001), 1);
    EXPECT_EQ(idu32_compare(0x1, 0x2), -1);
    // All ones ranks above zero, so the comparison is unsigned.
    EXPECT_EQ(idu64_compare(~0ull, 0), 1);
}

TEST(ParloSlab, DoubleFreeIsHarmlessAndBlocksGrow) {
    slab_t* s = slab_create();
    EXPECT_EQ(s->usable_size, 1384);
    void* a = slab_alloc(s);
    std::memset(a, 0xEE, 1384);
    slab_free(s, a);
    slab_free(s, a);
    // free_count counts calls, including the repeated one, even though the object is listed once.
    EXPECT_EQ(s->free_count, 2);
    void* b = slab_alloc(s);
    EXPECT_EQ(b, a);
    void* c = slab_alloc(s);
    EXPECT_NE(c, a);  // the object went on the free list once only
    std::vector<void*> all;
    // b and c are still held, so a full block's worth of further objects cannot fit in the first
    // block.
    for (int i = 0; i < SLAB_OBJECTS_PER_BLOCK; ++i) all.push_back(slab_alloc(s));
    EXPECT_EQ(s->block_count, 2);
    for (void* p : all) slab_free(s, p);
    slab_print(s);
    slab_destroy(s);
}

TEST(ParloObjectPool, StreamsComeBackOnceAndShrink) {
    object_pool_t* pool = pool_create_bin_stream("bin stream pool", 64);
    ASSERT_NE(pool, nullptr);
    auto* s = static_cast<wb_bin_stream_t*>(pool_alloc(pool));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(wb_bin_stream_check(s), 0);
    std::vector<uint8_t> big(4000, 1);
    wb_mach_block_write(s, big.data(), big.size());
    EXPECT_EQ(s->capacity, 4800u);
    pool_free(pool, s);
    // count is the number of idle objects in the pool, not those handed out.
    EXPECT_EQ(pool->count, 1);
    // Returning a stream cuts its buffer back, so one large write does not keep 4800 bytes tied up
    // in the pool.
    EXPECT_EQ(s->capacity, 1200u);
    pool_free(pool, s);  // already returned: refused
    EXPECT_EQ(pool->count, 1);
    auto* again = static_cast<wb_bin_stream_t*>(pool_alloc(pool));
    EXPECT_EQ(again, s);
    EXPECT_EQ(pool->count, 0);
    // More returns than the array holds: it grows.
    std::vector<void*> out;
    for (int i = 0; i < 70; ++i) out.push_back(pool_alloc(pool));
    for (void* o : out) pool_free(pool, o);
    EXPECT_EQ(pool->count, 70);
    EXPECT_EQ(pool->capacity, 128);
    char info[256];
    // The whole text is compared, so a change to the object size or the wording must be matched
    // here.
    int n = get_pool_info(pool, info, sizeof(info));
    EXPECT_EQ(std::string(info, static_cast<size_t>(n)),
              "bin stream pool pool:\n\tob size = 56\n\tarray size = 128\n\tcurr = 70\n");
    // Held back until now, so the report shows 70 rather than 71.
    pool_free(pool, again);
    pool_destroy(pool);
}

}  // namespace

namespace {

TEST(ParloContainersDeathTest, MissingContainerStopsTheProcess) {
    // This style runs each death test in a freshly executed copy of the test binary, which matters
    // when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is searched for in the child's stderr, so renaming the checked parameter would
    // fail the test.
    EXPECT_DEATH(arraylist_push(nullptr, nullptr), "l != NULL");
    EXPECT_DEATH(list_push(nullptr, nullptr), "l != NULL");
    EXPECT_DEATH(skiplist_size(nullptr), "sl != NULL");
}

}  // namespace
