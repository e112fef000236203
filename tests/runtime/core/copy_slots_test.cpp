#include <gtest/gtest.h>

#include "runtime/core/world.hpp"
#include "runtime/schema/type_registry.hpp"
#include "tests/support/test_world.hpp"

namespace {

class Pointer : public rt::Component {
  public:
    rt::Ref<Pointer> peer;
    static void Declare(rt::Declaration<Pointer>& d) { d.Field("peer", &Pointer::peer); }
};

class Other : public rt::Component {
  public:
    static void Declare(rt::Declaration<Other>&) {}
};

// Not registered: a copy leaves it out, so the slots after it move up.
class Unlisted : public rt::Component {};

// A reference into the copied tree goes to the component in the same slot of
// the copy; when that slot holds another type, the reference stays empty.
TEST(CopySlots, ReferencesFollowTheSlotOnlyWhenItHoldsTheSameType) {
    auto types = std::make_shared<rt::TypeRegistry>();
    types->Register<Pointer>("Pointer");
    types->Register<Other>("Other");
    hm_test::TestWorld tw(types);

    rt::GameObject& same = tw->CreateObject("Same");
    auto* first = same.AddComponent<Pointer>();
    auto* second = same.AddComponent<Pointer>();
    first->peer = second->RefAs<Pointer>();

    rt::GameObject& shifted = tw->CreateObject("Shifted");
    shifted.AddComponent<Unlisted>();
    auto* pointer = shifted.AddComponent<Pointer>();
    shifted.AddComponent<Other>();
    auto* last = shifted.AddComponent<Pointer>();
    pointer->peer = last->RefAs<Pointer>();  // slot 3, beyond the copy's slots
    last->peer = pointer->RefAs<Pointer>();  // slot 1, which holds Other in the copy

    rt::GameObject& sameCopy = tw->Instantiate(same);
    auto copies = sameCopy.GetComponents<Pointer>();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->peer.get(), copies[1]);

    rt::GameObject& shiftedCopy = tw->Instantiate(shifted);
    ASSERT_EQ(shiftedCopy.components().size(), 3u);
    auto pointers = shiftedCopy.GetComponents<Pointer>();
    ASSERT_EQ(pointers.size(), 2u);
    EXPECT_EQ(pointers[0]->peer.get(), nullptr);
    EXPECT_EQ(pointers[1]->peer.get(), nullptr);
    EXPECT_EQ(last->peer.get(), pointer) << "the original keeps its references";
}

}  // namespace
