#pragma once
// Writes what happened in a run as JSON lines, one object per line.
#include <fstream>
#include <string>

#include "runtime/schema/json.hpp"

class ReportWriter {
  public:
    // An empty path writes nothing.
    explicit ReportWriter(const std::string& path);
    bool ok() const { return !enabled_ || out_.good(); }
    void Write(const rt::Json& line);

  private:
    bool enabled_ = false;
    std::ofstream out_;
};
