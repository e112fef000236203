#include "app/headless/report_writer.hpp"

ReportWriter::ReportWriter(const std::string& path) {
    if (path.empty()) return;
    enabled_ = true;
    out_.open(path, std::ios::out | std::ios::trunc);
}

void ReportWriter::Write(const rt::Json& line) {
    if (!enabled_) return;
    out_ << line.dump() << '\n';
    out_.flush();  // a run cut short keeps what it reported
}
