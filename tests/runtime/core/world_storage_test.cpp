#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/core/object_arena.hpp"
#include "runtime/core/world.hpp"
#include "runtime/schema/type_registry.hpp"
#include "tests/support/test_world.hpp"

namespace {

class Marker : public rt::Component {
  public:
    int value = 0;
    static void Declare(rt::Declaration<Marker>& d) { d.Field("value", &Marker::value); }
};

TEST(WorldStorage, ReferencesToCopiesOutliveTheirWorldAndReadEmpty) {
    auto types = std::make_shared<rt::TypeRegistry>();
    types->Register<Marker>("Marker");
    rt::Ref<rt::GameObject> object;
    rt::Ref<rt::Transform> transform;
    rt::Ref<Marker> marker;
    {
        hm_test::TestWorld tw(types);
        rt::GameObject& original = tw->CreateObject("original");
        original.AddComponent<Marker>()->value = 7;
        // A copy's object and components come from the world's own storage.
        rt::GameObject& copy = tw->Instantiate(original);
        object = copy.ref();
        transform = copy.transformRef();
        marker = copy.GetComponent<Marker>()->RefAs<Marker>();
        ASSERT_TRUE(marker);
        EXPECT_EQ(marker->value, 7);
        tw->Destroy(copy);
        tw->Step(0.01f);
        EXPECT_FALSE(marker);
        // Freed blocks are handed out again; the references must still read empty.
        rt::GameObject& again = tw->Instantiate(original);
        EXPECT_TRUE(again.GetComponent<Marker>() != nullptr);
        EXPECT_FALSE(object);
        EXPECT_FALSE(transform);
    }
    EXPECT_FALSE(object);
    EXPECT_FALSE(transform);
    EXPECT_FALSE(marker);
    // The last holders of the storage let go here (the leak checker sees it freed).
    object.reset();
    transform.reset();
    marker.reset();
}

#ifndef RT_OBJECT_ARENA_PASSTHROUGH
TEST(WorldStorage, BlocksNeverOverlapAndFreedOnesComeBackBySize) {
    auto arena = rt::ObjectArena::Create();
    struct Block {
        unsigned char* p;
        size_t size;
    };
    // Sizes at the edges of the size classes, the largest held block, one
    // handed to operator new, and enough of them to span several chunks.
    const size_t sizes[] = {0, 1, 15, 16, 17, 48, 500, 1023, 1024, 1025, 4000};
    std::vector<Block> blocks;
    for (int round = 0; round < 60; ++round)
        for (size_t size : sizes)
            blocks.push_back({static_cast<unsigned char*>(arena->Allocate(size)), size});
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[i].p) % rt::ObjectArena::kAlignment, 0u);
        std::memset(blocks[i].p, static_cast<int>(i % 251), blocks[i].size);
    }
    auto intact = [&](const Block& b, size_t i) {
        for (size_t k = 0; k < b.size; ++k)
            if (b.p[k] != static_cast<unsigned char>(i % 251)) return false;
        return true;
    };
    for (size_t i = 0; i < blocks.size(); ++i)
        ASSERT_TRUE(intact(blocks[i], i)) << "block " << i << " was overwritten";

    // Every other block goes; asking again for the same sizes gives the same blocks back.
    std::vector<unsigned char*> freed;
    for (size_t i = 0; i < blocks.size(); i += 2) {
        if (blocks[i].size > rt::ObjectArena::kLargestBlock) continue;
        arena->Deallocate(blocks[i].p, blocks[i].size);
        freed.push_back(blocks[i].p);
    }
    for (size_t i = 0; i < blocks.size(); i += 2) {
        if (blocks[i].size > rt::ObjectArena::kLargestBlock) continue;
        auto* p = static_cast<unsigned char*>(arena->Allocate(blocks[i].size));
        EXPECT_NE(std::find(freed.begin(), freed.end(), p), freed.end()) << "size " << blocks[i].size;
        std::memset(p, static_cast<int>(i % 251), blocks[i].size);
        blocks[i].p = p;
    }
    for (size_t i = 1; i < blocks.size(); i += 2) EXPECT_TRUE(intact(blocks[i], i)) << "block " << i;
    for (const Block& b : blocks) arena->Deallocate(b.p, b.size);
}
#endif

}  // namespace
