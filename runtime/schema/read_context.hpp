#pragma once
// What a field reader needs besides the JSON: where it is (for messages) and
// how to resolve references once the whole hierarchy exists.
#include <functional>
#include <string>
#include <vector>

namespace rt {

class GameObject;

struct Problem {
    std::string file;
    std::string objectPath;
    std::string field;
    std::string message;
    std::string Text() const;  // "file: object 'path', field 'f': message"
};

class ReadContext {
  public:
    std::string file;
    std::string objectPath;
    std::string field;  // dotted path of the field being read
    std::vector<Problem>* problems = nullptr;

    // Resolves an object path written in the current file.
    std::function<GameObject*(const std::string& path)> resolveObject;
    // Loads a template's master copy by name.
    std::function<GameObject*(const std::string& name)> resolveTemplate;
    // References are fixed up after every object of the file exists.
    std::vector<std::function<void()>>* fixups = nullptr;

    void Fail(const std::string& message) const;
    bool ok() const { return failures == 0; }
    mutable int failures = 0;
};

// Adds ".name" or "[3]" to the field path for the time of a nested read.
class FieldScope {
  public:
    FieldScope(ReadContext& context, const std::string& part);
    ~FieldScope();
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

  private:
    ReadContext& context_;
    size_t previousLength_;
};

}  // namespace rt
