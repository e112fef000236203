/*
 * Checks that fields registered with a getter and a setter are read, copied and written through
 * those two functions. Dial keeps its values private and records the calls to its setters, and
 * DialFields binds them into a FieldList. ReadInto parses JSON text and applies it to a Dial while
 * collecting problems, so a test can compare the stored value with the setter calls that led to
 * it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runtime/schema/declaration.hpp"

namespace {

// A field kept behind a setter that notes every value it is given, the way
// the physics components tell their world of a change.
class Dial {
  public:
    float level() const { return level_; }
    void SetLevel(float level) {
        level_ = level;
        given.push_back(level);
    }
    const glm::vec3& aim() const { return aim_; }
    void SetAim(const glm::vec3& aim) {
        aim_ = aim;
        ++aimsGiven;
    }
    // Holds the values in call order, so a test sees both what was set and how often.
    std::vector<float> given;
    int aimsGiven = 0;

  private:
    float level_ = 1.0f;
    glm::vec3 aim_{0.0f};
};

rt::FieldList DialFields() {
    rt::FieldList fields;
    // The level getter returns by value and the aim getter by const reference; both forms must
    // bind.
    fields.Add<Dial>("level", &Dial::level, &Dial::SetLevel);
    fields.Add<Dial>("aim", &Dial::aim, &Dial::SetAim);
    return fields;
}

bool ReadInto(const rt::FieldList& fields, Dial& dial, const char* json, std::vector<rt::Problem>& problems) {
    rt::ReadContext context;
    // The context only points at the caller's list, which is where the problems end up.
    context.problems = &problems;
    return fields.ReadObject(&dial, rt::Json::parse(json), context, true);
}

TEST(AccessorField, ScenesCopiesAndInspectionGoThroughTheGetterAndSetter) {
    const rt::FieldList fields = DialFields();
    Dial dial;
    std::vector<rt::Problem> problems;
    ASSERT_TRUE(ReadInto(fields, dial, R"({"level": 4, "aim": [1, 2, 3]})", problems));
    EXPECT_EQ(dial.level(), 4.0f);
    // A single entry shows that one read calls the setter exactly once.
    EXPECT_EQ(dial.given, std::vector<float>{4.0f});
    EXPECT_EQ(dial.aim(), glm::vec3(1, 2, 3));

    Dial copy;
    fields.CopyObject(&dial, &copy, rt::CloneMap{});
    EXPECT_EQ(copy.level(), 4.0f);
    EXPECT_EQ(copy.given, std::vector<float>{4.0f}) << "a copy sets through the setter too";
    EXPECT_EQ(copy.aim(), glm::vec3(1, 2, 3));
    EXPECT_EQ(copy.aimsGiven, 1);

    const rt::Json written = fields.WriteObject(&dial);
    EXPECT_EQ(written["level"].get<float>(), 4.0f);
    EXPECT_EQ(written["aim"], rt::Json::parse("[1, 2, 3]"));
}

TEST(AccessorField, AValueThatDoesNotReadLeavesTheSetterUncalled) {
    const rt::FieldList fields = DialFields();
    Dial dial;
    std::vector<rt::Problem> problems;
    EXPECT_FALSE(ReadInto(fields, dial, R"({"level": "high", "aim": [1, 2]})", problems));
    // One problem for the text given as a number and one for the vector with two items instead of
    // three: the first failure does not stop the reading.
    EXPECT_EQ(problems.size(), 2u);
    EXPECT_TRUE(dial.given.empty());
    EXPECT_EQ(dial.aimsGiven, 0);
    // Both values are still the ones Dial starts with.
    EXPECT_EQ(dial.level(), 1.0f);
    EXPECT_EQ(dial.aim(), glm::vec3(0.0f));
}

}  // namespace
