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

// Each object also remembers its last answers; adding or destroying a
// component must make it ask again, an answer of "none" included.
TEST(ComponentLookup, AnObjectsAnswersFollowItsComponents) {
    hm_test::TestWorld tw;
    rt::GameObject& o = tw->CreateObject("Object");
    EXPECT_EQ(o.GetComponent<Marker>(), nullptr);
    auto* first = o.AddComponent<Marker>();
    EXPECT_EQ(o.GetComponent<Marker>(), first);
    auto* second = o.AddComponent<SpecialMarker>();
    EXPECT_EQ(o.GetComponent<Marker>(), first);
    EXPECT_EQ(o.GetComponent<SpecialMarker>(), second);

    tw->Destroy(*first);
    tw.Frames(1);
    EXPECT_EQ(o.GetComponent<Marker>(), second);
    tw->Destroy(*second);
    tw.Frames(1);
    EXPECT_EQ(o.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(o.GetComponent<SpecialMarker>(), nullptr);
    auto* third = o.AddComponent<SpecialMarker>();
    EXPECT_EQ(o.GetComponent<Marker>(), third);

    // More kinds asked for than the object keeps answers for.
    auto* rect = o.AddComponent<rt::RectTransform>();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(o.GetComponent<rt::Text>(), nullptr);
        EXPECT_EQ(o.GetComponent<rt::Image>(), nullptr);
        EXPECT_EQ(o.GetComponent<rt::Graphic>(), nullptr);
        EXPECT_EQ(o.GetComponent<rt::RectTransform>(), rect);
        EXPECT_EQ(o.GetComponent<Marker>(), third);
        EXPECT_EQ(o.GetComponent<SpecialMarker>(), third);
    }
    auto* label = o.AddComponent<rt::Text>();
    EXPECT_EQ(o.GetComponent<rt::Graphic>(), label);
}

}  // namespace
