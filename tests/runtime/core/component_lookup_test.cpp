#include <gtest/gtest.h>

#include "runtime/ui/image.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/text.hpp"
#include "tests/support/test_world.hpp"

namespace {

// Not registered with the world's types.
struct Marker : rt::Component {};
struct SpecialMarker : Marker {};

// Lookups by type remember per concrete type whether it is the type asked
// for; the same question about different concrete types, and different
// questions about one, must each get their own answer.
TEST(ComponentLookup, AnswersByTheConcreteTypeOfEachComponent) {
    hm_test::TestWorld tw;
    rt::GameObject& label = tw->CreateObject("Label");
    auto* text = label.AddComponent<rt::Text>();
    rt::GameObject& picture = tw->CreateObject("Picture");
    picture.AddComponent<rt::RectTransform>();
    auto* image = picture.AddComponent<rt::Image>();
    rt::GameObject& plain = tw->CreateObject("Plain");
    auto* marker = plain.AddComponent<Marker>();
    auto* special = plain.AddComponent<SpecialMarker>();

    for (int round = 0; round < 2; ++round) {  // the second round is answered from memory
        SCOPED_TRACE(round);
        EXPECT_EQ(label.GetComponent<rt::Graphic>(), text);
        EXPECT_EQ(picture.GetComponent<rt::Graphic>(), image);
        EXPECT_EQ(label.GetComponent<rt::Image>(), nullptr);
        EXPECT_EQ(picture.GetComponent<rt::Text>(), nullptr);
        EXPECT_EQ(picture.GetComponent<const rt::Image>(), image);
        EXPECT_EQ(plain.GetComponent<Marker>(), marker);
        EXPECT_EQ(plain.GetComponent<SpecialMarker>(), special);
        EXPECT_EQ(plain.GetComponents<Marker>().size(), 2u);
        EXPECT_EQ(plain.GetComponent<rt::Graphic>(), nullptr);
        EXPECT_EQ(tw->FindObjectOfType<SpecialMarker>(), special);
    }

    tw->Destroy(*marker);
    tw.Frames(1);
    EXPECT_EQ(plain.GetComponent<Marker>(), special);
}

}  // namespace
