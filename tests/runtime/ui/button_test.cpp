/*
 * Plays scripted touches against a single button and checks how many clicks reach the components
 * bound to it. Each test builds a fresh world in which the button's click list names an object and
 * an operation, not a component, and two components on that object offer the same operation. The
 * table-driven test sends its touches through the world's input, so hit testing and drawing order
 * take part. The other test calls the click directly to look at how bindings resolve and what they
 * log.
 */
#include "runtime/ui/button.hpp"
#include "runtime/input/input.hpp"
#include "runtime/platform/log.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "runtime/schema/type_registry.hpp"
#include "runtime/ui/canvas_group.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/text.hpp"
#include "tests/runtime/ui/ui_test_world.hpp"

namespace {

using rt::TouchPhase;

class Counter : public rt::Component {
  public:
    int clicks = 0;
    int added = 0;
    void Count() { ++clicks; }
    void Add(int amount) { added += amount; }
    static void Declare(rt::Declaration<Counter>& d) {
        d.Operation("Count", &Counter::Count).Operation("Add", &Counter::Add);
    }
};

// A second kind of component declaring the same operation.
class Tally : public rt::Component {
  public:
    int clicks = 0;
    void Count() { ++clicks; }
    static void Declare(rt::Declaration<Tally>& d) { d.Operation("Count", &Tally::Count); }
};

// Registers both components, whose Declare functions tie their methods to the operation names that
// the bindings use.
std::shared_ptr<const rt::TypeRegistry> Types() {
    auto types = std::make_shared<rt::TypeRegistry>();
    types->Register<Counter>("Counter");
    types->Register<Tally>("Tally");
    return types;
}

constexpr glm::vec2 kOn{540, 960};
constexpr glm::vec2 kOff{100, 100};

struct ButtonWorld {
    // Declared first because the constructor body builds everything inside it; the plain pointers
    // below point at components of this world and are not deleted here.
    hm_test::UiWorld ui{Types()};
    rt::Button* button;
    rt::Image* background;
    Counter* counter;
    Tally* tally;
    ButtonWorld() {
        rt::RectTransform& area = ui.Element("Start", kOn, {300, 120});
        background = area.gameObject().AddComponent<rt::Image>();
        button = area.gameObject().AddComponent<rt::Button>();
        rt::GameObject& target = ui.tw->CreateObject("UIManager");
        counter = target.AddComponent<Counter>();
        tally = target.AddComponent<Tally>();
        // The binding holds the target object, so one click should raise the counters of both
        // components on it. Count takes no argument and does not use the 0.
        button->onClick.push_back({target.ref(), "Count", 0});
    }
};

TEST(Button, ClicksOnlyWhenTheTouchThatWentDownOnItEndsOnIt) {
    struct Case {
        const char* name;
        std::vector<std::pair<TouchPhase, glm::vec2>> touch;
        int clicks;
        // Compared right after the Began phase, so it says nothing about the state while the
        // finger slides.
        bool pressedWhileDown;
        std::function<void(ButtonWorld&)> setUp = nullptr;
    };
    const Case cases[] = {
        {"down and up on it", {{TouchPhase::Began, kOn}, {TouchPhase::Ended, kOn}}, 1, true},
        {"slides off and back",
         {{TouchPhase::Began, kOn}, {TouchPhase::Moved, kOff}, {TouchPhase::Ended, kOn}},
         1,
         true},
        {"up elsewhere",
         {{TouchPhase::Began, kOn}, {TouchPhase::Moved, kOff}, {TouchPhase::Ended, kOff}},
         0,
         true},
        {"down elsewhere",
         {{TouchPhase::Began, kOff}, {TouchPhase::Moved, kOn}, {TouchPhase::Ended, kOn}},
         0,
         false},
        {"cancelled on it", {{TouchPhase::Began, kOn}, {TouchPhase::Canceled, kOn}}, 0, true},
        {"not interactable",
         {{TouchPhase::Began, kOn}, {TouchPhase::Ended, kOn}},
         0,
         false,
         [](ButtonWorld& w) { w.button->interactable = false; }},
        {"panel not interactable",
         {{TouchPhase::Began, kOn}, {TouchPhase::Ended, kOn}},
         0,
         false,
         [](ButtonWorld& w) { w.ui.canvasObject->AddComponent<rt::CanvasGroup>()->interactable = false; }},
        {"covered by a later sibling",
         {{TouchPhase::Began, kOn}, {TouchPhase::Ended, kOn}},
         0,
         false,
         [](ButtonWorld& w) {
             // Centred at (540, 960), this image spans 0..1080 by 0..1920 and so covers the button
             // completely.
             w.ui.Element("Blur", kOn, {1080, 1920}).gameObject().AddComponent<rt::Image>();
         }},
        {"brought back to the front",
         {{TouchPhase::Began, kOn}, {TouchPhase::Ended, kOn}},
         1,
         true,
         [](ButtonWorld& w) {
             w.ui.Element("Blur", kOn, {1080, 1920}).gameObject().AddComponent<rt::Image>();
             w.button->transform().SetAsLastSibling();
         }},
        {"a label over it lets the touch through",
         {{TouchPhase::Began, kOn}, {TouchPhase::Ended, kOn}},
         1,
         true,
         [](ButtonWorld& w) {
             // The caption spans y 760..1160 and covers the button's 900..1020, but being text it
             // must not take the touch.
             w.ui.Element("Caption", kOn, {1080, 400}).gameObject().AddComponent<rt::Text>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case starts the counters at zero and keeps one case's setUp from
        // affecting the next.
        ButtonWorld w;
        if (c.setUp) c.setUp(w);
        for (const auto& [phase, at] : c.touch) {
            w.ui.Touch(phase, at);
            if (phase == TouchPhase::Began) {
                EXPECT_EQ(w.button->pressed(), c.pressedWhileDown);
            }
        }
        EXPECT_EQ(w.counter->clicks, c.clicks);
        EXPECT_EQ(w.tally->clicks, c.clicks) << "every component declaring the operation is called";
        EXPECT_FALSE(w.button->pressed());
    }
}

// With the binding from ButtonWorld at index 0, the list becomes Count, Add with 7, the undeclared
// Vanish, and at index 3 a target that is destroyed before the click.
TEST(Button, BindingsPassTheirArgumentAndNameWhatTheyMiss) {
    ButtonWorld w;
    w.button->onClick.push_back({w.counter->gameObject().ref(), "Add", 7});
    w.button->onClick.push_back({w.counter->gameObject().ref(), "Vanish", 0});
    rt::GameObject& gone = w.ui.tw->CreateObject("Gone");
    w.button->onClick.push_back({gone.ref(), "Count", 0});
    w.ui.tw->Destroy(gone);
    w.ui.tw.Frames(1);

    w.button->Click();
    EXPECT_EQ(w.counter->clicks, 1);
    EXPECT_EQ(w.counter->added, 7);
    const rt::Log& log = w.ui.tw->log();
    // Entry 2 fails first, so the warning about entry 3 also shows that one bad binding does not
    // stop the rest of the list.
    EXPECT_EQ(log.CountContaining(rt::LogLevel::Warning, "no component of \"UIManager\" declares \"Vanish\""),
              1u);
    EXPECT_EQ(
        log.CountContaining(rt::LogLevel::Warning, "Canvas/Start\" onClick[3]: its target object is gone"),
        1u);
}

}  // namespace
