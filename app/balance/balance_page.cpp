/*
 * Builds the balance report as one HTML string with inline SVG charts, all drawn from the
 * summary's JSON. A chart is described by a plan whose functions pick a value, with or without a
 * range, out of one player's figures for one level; the chart class turns these into coordinates
 * and draws them in layers. The same walk over levels and players finds the axis' top and later
 * places the shapes, so both see the same figures. The page then adds a table with the exact
 * numbers and the track pictures it was handed.
 */
#include "app/balance/balance_page.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>

namespace {

using rt::Json;

// Indexed by the player's position modulo 4, in the bars and the legend alike, so a fifth player
// would share the first one's colour.
const char* const kPlayerColours[] = {"#1565c0", "#ef6c00", "#2e7d32", "#6a1b9a"};

// Works character by character, so the & of an entity it has just written is not escaped again:
// a<b & c becomes a&lt;b &amp; c. Quotes are covered too, so the result also fits inside an
// attribute.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// A number with a fixed count of decimals, so Fixed(0.456, 2) gives 0.46; snprintf cuts the text
// at the buffer's end.
std::string Fixed(double v, int places) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", places, v);
    return buf;
}

// One decimal is enough for a pixel position and keeps the SVG short.
std::string Px(double v) { return Fixed(v, 1); }

// The axis' top: the first of 1, 2, 2.5, 5 times a power of ten above the data.
double NiceTop(double most) {
    // With no data, or nothing but zeros, there is no logarithm to take; 1 still gives a usable
    // axis that can be divided by.
    if (most <= 0) return 1.0;
    // For 37 the power is 10 and the top must reach 37.74, so 10, 20 and 25 are too low and 50 is
    // taken. The 2% headroom also lifts an exact 2 to 2.5.
    const double power = std::pow(10.0, std::floor(std::log10(most)));
    for (double step : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (step * power >= most * 1.02) return step * power;
    // Reached when the value is just below the next power: 9.9 asks for 10.098, which even step 10
    // misses, and the top becomes 10.
    return 10.0 * power;
}

// A bar's value and, where it has one, its range.
struct Mark {
    double value = 0.0;
    std::optional<std::pair<double, double>> range;
};
using Pick = std::function<std::optional<Mark>(const Json& figures)>;

// A figure without data is null instead of an object and gives no mark, so the chart leaves that
// place empty.
std::optional<Mark> FromSpread(const Json& spread) {
    if (!spread.is_object()) return std::nullopt;
    return Mark{spread["median"].get<double>(),
                std::pair{spread["min"].get<double>(), spread["max"].get<double>()}};
}

// The function keeps the pointer, not a copy of the text, so `key` must outlive it, as a string
// literal does. The key must also exist in the figures, since operator[] on a const object does
// not add a missing one.
Pick SpreadOf(const char* key) {
    return [key](const Json& f) { return FromSpread(f[key]); };
}

// A mean has no range, so its bar is drawn without a whisker; a figure that is not a number gives
// no bar.
Pick MeanOf(const char* key) {
    return [key](const Json& f) -> std::optional<Mark> {
        if (!f[key].is_number()) return std::nullopt;
        return Mark{f[key].get<double>(), std::nullopt};
    };
}

// What one chart shows. The picks that are left unset are skipped when drawing, except `bar`,
// which must be set because it is called without a test.
struct ChartPlan {
    ChartPlan(std::string id_, std::string title_, std::string axis_)
        : id(std::move(id_)), title(std::move(title_)), axis(std::move(axis_)) {}
    // `id` goes into the SVG attribute as it is, while the title and the axis text are escaped.
    std::string id, title, axis;
    // A logarithmic axis starts at 1 instead of 0, and smaller values sit on the baseline.
    bool log = false;
    double top = 0.0;  // the axis' top; 0: from the data
    Pick bar;
    Pick marker;         // drawn over the bar (a rival's level), optional
    Pick second;         // a smaller second marker, optional
    Pick part;           // the part of the bar drawn solid, the rest light; optional
    bool bands = false;  // the target band of the careful player's win rate
};

// Draws one plan as a figure. It keeps references to the summary and the plan, so both must
// outlive it; widths are settled in the constructor and the axis' top in Draw().
class Chart {
  public:
    Chart(const Json& summary, const ChartPlan& plan) : summary_(summary), plan_(plan) {
        const std::size_t levels = summary["byLevel"].size(), players = summary["players"].size();
        // Two players give a group 44 wide and bars of (44 - 12) / 2 = 16; one player is held to
        // the minimum of 36 and gets a bar of 24.
        groupWidth_ = std::max(36.0, 14.0 * static_cast<double>(players) + 16.0);
        width_ = std::max(480.0, kLeft + groupWidth_ * static_cast<double>(levels) + 20.0);
        // The 12 taken off leaves 6 free on each side of a group. The lower bound of 1 avoids a
        // division by zero when there are no players.
        barWidth_ = (groupWidth_ - 12.0) / static_cast<double>(std::max<std::size_t>(players, 1));
    }

    // Settles the axis' top first, then writes the shapes from back to front, since SVG paints
    // later elements over earlier ones: grid, bands, bars, parts, markers, legend.
    std::string Draw() {
        double top = plan_.top;
        if (top <= 0) {
            // Takes in the upper ends of the ranges as well as the values, so no whisker leaves
            // the plot. `part` is left out because it lies within its bar.
            ForEach([&](const Json& f, double, const std::string&) {
                for (const Pick* p : {&plan_.bar, &plan_.marker, &plan_.second}) {
                    if (!*p) continue;
                    if (std::optional<Mark> m = (*p)(f))
                        top = std::max({top, m->value, m->range ? m->range->second : 0.0});
                }
            });
            top = NiceTop(top);
        }
        // Must be set before Axis() or the first Y(), which both scale by it.
        top_ = top;
        std::ostringstream out;
        out << "<figure><figcaption>" << Escape(plan_.title)
            << "</figcaption><svg xmlns=\"http://www.w3.org/2000/svg\" "
            << "class=\"chart\" id=\"" << plan_.id << "\" width=\"" << Px(width_) << "\" height=\""
            << Px(kHeight) << "\" viewBox=\"0 0 " << Px(width_) << ' ' << Px(kHeight)
            << "\" font-family=\"sans-serif\" font-size=\"10\">";
        Axis(out);
        const Json& levels = summary_["byLevel"];
        for (std::size_t g = 0; g < levels.size(); ++g) {
            // The left edge of the level's group.
            const double x0 = kLeft + groupWidth_ * static_cast<double>(g);
            const Json& level = levels[g];
            // The y axis points down, so the band starts at its upper limit. With a top of 1 and a
            // band of 0.6 to 0.8, Y gives 94 and 60: the rectangle starts at 60 and is 34 high.
            if (plan_.bands && level["targetWinRate"].is_array()) {
                const double lo = level["targetWinRate"][0].get<double>(),
                             hi = level["targetWinRate"][1].get<double>();
                out << "<rect class=\"band\" x=\"" << Px(x0 + 2) << "\" y=\"" << Px(Y(hi)) << "\" width=\""
                    << Px(groupWidth_ - 4) << "\" height=\"" << Px(Y(lo) - Y(hi)) << "\" fill=\"#c8e6c9\"/>";
            }
            if (plan_.bands && level["flagged"].get<bool>())
                out << "<text class=\"flag-mark\" x=\"" << Px(x0 + groupWidth_ / 2) << "\" y=\""
                    << Px(kTop - 4)
                    << "\" text-anchor=\"middle\" font-size=\"14\" font-weight=\"bold\" "
                       "fill=\"#c62828\">!</text>";
            out << "<text x=\"" << Px(x0 + groupWidth_ / 2) << "\" y=\"" << Px(kHeight - kBottom + 14)
                << "\" text-anchor=\"middle\">" << level["level"].get<int>() << "</text>";
        }
        ForEach([&](const Json& f, double x, const std::string& colour) {
            // The bar runs from its value down to the floor. It is drawn 2 narrower than its slot
            // to leave a gap, and light when a solid part will cover some of it.
            if (std::optional<Mark> m = plan_.bar(f)) {
                out << "<rect class=\"bar\" x=\"" << Px(x) << "\" y=\"" << Px(Y(m->value)) << "\" width=\""
                    << Px(barWidth_ - 2) << "\" height=\"" << Px(Y(Floor()) - Y(m->value)) << "\" fill=\""
                    << colour << "\"" << (plan_.part ? " fill-opacity=\"0.35\"" : "") << "><title>"
                    << Fixed(m->value, 2) << "</title></rect>";
                // The slot's middle less 1 is the centre of the drawn bar, as that is 2 narrower
                // than the slot.
                if (m->range) Whisker(out, x + barWidth_ / 2 - 1, *m->range, "#212121");
            }
            // Drawn after the bar, with the same left edge, width and baseline, so it covers the
            // bar's lower portion.
            if (plan_.part)
                if (std::optional<Mark> m = plan_.part(f))
                    out << "<rect class=\"bar-part\" x=\"" << Px(x) << "\" y=\"" << Px(Y(m->value))
                        << "\" width=\"" << Px(barWidth_ - 2) << "\" height=\""
                        << Px(Y(Floor()) - Y(m->value)) << "\" fill=\"" << colour << "\"><title>"
                        << Fixed(m->value, 2) << " on the track</title></rect>";
            if (plan_.marker)
                if (std::optional<Mark> m = plan_.marker(f)) {
                    const double cx = x + barWidth_ / 2 - 1, cy = Y(m->value);
                    // Moved 2 to the right so that it does not hide the bar's own whisker.
                    if (m->range) Whisker(out, cx + 2, *m->range, "#c62828");
                    out << "<polygon class=\"rival\" points=\"" << Px(cx) << ',' << Px(cy - 4) << ' '
                        << Px(cx + 4) << ',' << Px(cy) << ' ' << Px(cx) << ',' << Px(cy + 4) << ' '
                        << Px(cx - 4) << ',' << Px(cy) << "\" fill=\"#c62828\"/>";
                }
            if (plan_.second)
                if (std::optional<Mark> m = plan_.second(f))
                    out << "<circle class=\"other-rivals\" cx=\"" << Px(x + barWidth_ / 2 - 1) << "\" cy=\""
                        << Px(Y(m->value)) << "\" r=\"2.5\" fill=\"#757575\"/>";
        });
        Legend(out);
        out << "</svg></figure>\n";
        return out.str();
    }

  private:
    // The plot is 230 - 26 - 34 = 170 high, from y 26 at the top to y 196 at the baseline; the
    // margins hold the legend, the level numbers and the axis texts.
    static constexpr double kHeight = 230, kTop = 26, kBottom = 34, kLeft = 56;

    // The value at the baseline, from which bars are measured; 0 has no place on a logarithmic
    // axis.
    double Floor() const { return plan_.log ? 1.0 : 0.0; }
    double Y(double v) const {
        const double plot = kHeight - kTop - kBottom;
        if (plan_.log) {
            // At least one decade, so a top of 1 does not lead to a division by zero.
            const double span = std::log10(std::max(top_, 10.0));
            // With a top of 1000 the span is 3, so 10 lies a third of the way up: 196 - 170 / 3 =
            // 139.3. Values below 1 are raised to 1 and land on the baseline.
            return kHeight - kBottom - plot * std::log10(std::max(v, 1.0)) / span;
        }
        // The clamp keeps a value beyond a fixed top, or below 0, inside the plot.
        return kHeight - kBottom - plot * std::clamp(v / top_, 0.0, 1.0);
    }

    // Calls `visit` for each level and player with the figures, the left edge of the bar's slot
    // and the player's colour. With two players, the second bar of the second level starts at 56 +
    // 44 + 6 + 16 = 122.
    void ForEach(const std::function<void(const Json&, double, const std::string&)>& visit) const {
        const Json& levels = summary_["byLevel"];
        const Json& players = summary_["players"];
        for (std::size_t g = 0; g < levels.size(); ++g)
            for (std::size_t p = 0; p < players.size(); ++p) {
                const std::string name = players[p].get<std::string>();
                const Json& f = levels[g]["players"][name];
                // A player without attempts is left out, which also lets the plans' functions
                // divide by the number of attempts.
                if (f["attempts"].get<int>() == 0) continue;
                visit(f,
                      kLeft + groupWidth_ * static_cast<double>(g) + 6 + barWidth_ * static_cast<double>(p),
                      kPlayerColours[p % 4]);
            }
    }

    // One path shaped like a capital I: a bar 4 wide at the low end, a line up to the high end and
    // a second bar there.
    void Whisker(std::ostringstream& out, double x, std::pair<double, double> range,
                 const char* colour) const {
        out << "<path class=\"range\" d=\"M" << Px(x - 2) << ' ' << Px(Y(range.first)) << "h4M" << Px(x)
            << ' ' << Px(Y(range.first)) << "V" << Px(Y(range.second)) << "M" << Px(x - 2) << ' '
            << Px(Y(range.second)) << "h4\" stroke=\"" << colour << "\" fill=\"none\"/>";
    }

    void Axis(std::ostringstream& out) const {
        std::vector<double> ticks;
        if (plan_.log) {
            // One line per decade up to the top, so a top of 250 gives 1, 10 and 100.
            for (double t = 1; t <= top_; t *= 10) ticks.push_back(t);
        } else {
            // Fifths of 1, 2, 2.5 or 5 times a power of ten are round numbers.
            for (int i = 0; i <= 5; ++i) ticks.push_back(top_ * i / 5.0);
        }
        for (double t : ticks) {
            // The decimals follow the tick distance: a top of 50 steps by 10 and needs none, 1
            // steps by 0.2 and needs one, 0.25 steps by 0.05 and needs two.
            out << "<line x1=\"" << Px(kLeft) << "\" y1=\"" << Px(Y(t)) << "\" x2=\"" << Px(width_ - 10)
                << "\" y2=\"" << Px(Y(t)) << "\" stroke=\"#e0e0e0\"/><text x=\"" << Px(kLeft - 4) << "\" y=\""
                << Px(Y(t) + 3) << "\" text-anchor=\"end\">"
                << Fixed(t, plan_.log || top_ >= 5 ? 0
                            : top_ >= 0.5          ? 1
                                                   : 2)
                << "</text>";
        }
        // Turned about its own anchor at 12, 111, half-way up the plot, so the text reads upwards
        // beside the axis.
        out << "<text x=\"12\" y=\"" << Px(kTop + (kHeight - kTop - kBottom) / 2)
            << "\" transform=\"rotate(-90 12 " << Px(kTop + (kHeight - kTop - kBottom) / 2)
            << ")\" text-anchor=\"middle\">" << Escape(plan_.axis) << "</text>"
            << "<text x=\"" << Px(kLeft + (width_ - kLeft) / 2) << "\" y=\"" << Px(kHeight - 4)
            << "\" text-anchor=\"middle\">level</text>";
    }

    void Legend(std::ostringstream& out) const {
        // Moves right by 90 for each player, and the entries for markers or bands begin where the
        // players end.
        double x = kLeft;
        const Json& players = summary_["players"];
        for (std::size_t p = 0; p < players.size(); ++p) {
            out << "<rect x=\"" << Px(x) << "\" y=\"6\" width=\"10\" height=\"10\" fill=\""
                << kPlayerColours[p % 4] << "\"/><text x=\"" << Px(x + 14) << "\" y=\"15\">"
                << Escape(players[p].get<std::string>()) << "</text>";
            x += 90;
        }
        // This entry and the band entry below start at the same x, so a plan should set either
        // `marker` or `bands`, not both.
        if (plan_.marker)
            out << "<polygon points=\"" << Px(x + 4) << ",7 " << Px(x + 8) << ",11 " << Px(x + 4) << ",15 "
                << Px(x) << ",11\" "
                << "fill=\"#c62828\"/><text x=\"" << Px(x + 12) << "\" y=\"15\">strongest rival</text>";
        // Its offset of 124 leaves room for the "strongest rival" entry, so it is laid out for a
        // plan that sets `marker` too.
        if (plan_.second)
            out << "<circle cx=\"" << Px(x + 124) << "\" cy=\"11\" r=\"2.5\" fill=\"#757575\"/><text x=\""
                << Px(x + 130) << "\" y=\"15\">the other three</text>";
        if (plan_.bands)
            out << "<rect x=\"" << Px(x)
                << "\" y=\"6\" width=\"10\" height=\"10\" fill=\"#c8e6c9\"/><text x=\"" << Px(x + 14)
                << "\" y=\"15\">target band (careful)</text>";
    }

    // Held by reference and not copied, so a plan must be complete before Draw() and live until it
    // returns.
    const Json& summary_;
    const ChartPlan& plan_;
    // The widths come from the constructor; `top_` is a placeholder until Draw() sets it.
    double groupWidth_ = 0, width_ = 0, barWidth_ = 0, top_ = 1;
};

// Where attempts are lost: per level and player, the share of attempts lost
// (light) with the share lost on the track inside it (solid).
std::string LossChart(const Json& summary) {
    ChartPlan plan(
        "losses",
        "Where attempts are lost: on the track (solid) and in the arena (light), as a share of the attempts",
        "share of attempts");
    // Shares cannot exceed 1, and a fixed top keeps the height comparable from one report to the
    // next.
    plan.top = 1.0;
    // Of 20 attempts with 5 lost on the track and 3 in the arena, the bar is 8 / 20 = 0.40 and the
    // solid part 5 / 20 = 0.25, which leaves 0.15 light for the arena.
    plan.bar = [](const Json& f) -> std::optional<Mark> {
        return Mark{(f["lost"]["runner"].get<double>() + f["lost"]["battle"].get<double>()) /
                        f["attempts"].get<double>(),
                    std::nullopt};
    };
    plan.part = [](const Json& f) -> std::optional<Mark> {
        return Mark{f["lost"]["runner"].get<double>() / f["attempts"].get<double>(), std::nullopt};
    };
    // The chart refers to the local plan, which is fine here because Draw() returns a finished
    // string before the plan goes.
    return Chart(summary, plan).Draw();
}

// Null means that there is no figure, and it shows as a dash so that it cannot be taken for a
// zero.
std::string Cell(const Json& v, int places = 0) {
    if (v.is_null()) return "–";
    return Fixed(v.get<double>(), places);
}

// Just the middle value; the range is left to the charts. A spread without data shows as a dash.
std::string Median(const Json& spread, int places = 0) {
    return spread.is_object() ? Cell(spread["median"], places) : "–";
}

// One row per level and player, including players without attempts, whom the charts leave out;
// their missing figures become dashes. The columns must stay in the order of the header.
std::string Table(const Json& summary) {
    std::ostringstream out;
    out << "<table><thead><tr><th>level</th><th>player</th><th>attempts</th><th>won</th><th>win rate</th>"
        << "<th>95% interval</th><th>target</th><th>lost on the track</th><th>lost in the arena</th>"
        << "<th>value at the finish line</th><th>strongest rival</th><th>battle "
           "s</th><th>kills</th><th>coins</th>"
        << "<th>level s</th><th>failed</th></tr></thead><tbody>\n";
    for (const Json& level : summary["byLevel"]) {
        for (const Json& player : summary["players"]) {
            const Json& f = level["players"][player.get<std::string>()];
            // The band is about the careful player, so just that player's row is coloured for a
            // flagged level, and the target is shown in that row alone.
            const bool flagged = level["flagged"].get<bool>() && player == "careful";
            out << "<tr" << (flagged ? " class=\"flagged\"" : "") << "><td>" << level["level"].get<int>()
                << "</td><td>" << Escape(player.get<std::string>()) << "</td><td>" << f["attempts"].get<int>()
                << "</td><td>" << f["wins"].get<int>() << "</td><td>" << Cell(f["winRate"], 2) << "</td><td>"
                << Fixed(f["interval"][0].get<double>(), 2) << "–" << Fixed(f["interval"][1].get<double>(), 2)
                << "</td><td>"
                << (level["targetWinRate"].is_array() && player == "careful"
                        ? Fixed(level["targetWinRate"][0].get<double>(), 2) + "–" +
                              Fixed(level["targetWinRate"][1].get<double>(), 2)
                        : "")
                << "</td><td>" << f["lost"]["runner"].get<int>() << "</td><td>"
                << f["lost"]["battle"].get<int>() << "</td><td>" << Median(f["finishValue"]) << "</td><td>"
                << Median(f["strongestRival"]) << "</td><td>" << Median(f["battleSeconds"], 1) << "</td><td>"
                << Cell(f["kills"], 2) << "</td><td>" << Cell(f["coins"], 0) << "</td><td>"
                << Median(f["levelSeconds"], 1) << "</td><td>" << f["failed"].get<int>() << "</td></tr>\n";
        }
    }
    out << "</tbody></table>\n";
    return out.str();
}

}  // namespace

// Puts the page together from top to bottom: the run's key numbers, the notes, the verdict on the
// bands, the charts, the table and the tracks. Styles and pictures are inline, so the result needs
// no other file.
std::string BalancePage(const BalancePageInput& input) {
    // The pointer is used without a test, so the caller must set it.
    const Json& summary = *input.summary;
    std::ostringstream out;
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>hexmarch "
           "balance</title>\n"
        << "<style>body{font-family:sans-serif;margin:24px;color:#212121;background:#fff}"
        << "figure{margin:18px 0}figcaption{font-weight:bold;margin-bottom:4px}"
        << "table{border-collapse:collapse;font-size:12px}td,th{border:1px solid #ccc;padding:2px "
           "6px;text-align:right}"
        << "tr.flagged td{background:#ffebee}.flags{border:2px solid #c62828;padding:8px "
           "12px;background:#ffebee}"
        << ".ok{border:2px solid #2e7d32;padding:8px 12px;background:#e8f5e9}"
        << ".track-picture{max-width:100%;height:auto;display:block;margin:8px 0 20px}</style></head><body>\n"
        << "<h1>hexmarch balance</h1>\n<p>Levels ";
    for (std::size_t i = 0; i < summary["levels"].size(); ++i)
        out << (i ? ", " : "") << summary["levels"][i].get<int>();
    out << "; seeds 1 to " << summary["seeds"].get<int>() << "; players ";
    for (std::size_t i = 0; i < summary["players"].size(); ++i)
        out << (i ? ", " : "") << Escape(summary["players"][i].get<std::string>());
    out << "; " << summary["attempts"].get<int>() << " attempts";
    if (summary["failed"].get<int>() > 0)
        out << ", <strong>" << summary["failed"].get<int>() << " failed</strong>";
    out << ".</p>\n";
    // Notes can hold file paths and error texts, so they are escaped like the other outside text.
    for (const std::string& note : input.notes) out << "<p class=\"note\">" << Escape(note) << "</p>\n";

    // The verdict rests on the summary's list of flags alone; the win rates are not compared with
    // the bands again here.
    if (summary["flags"].empty()) {
        out << "<p class=\"ok\">Every level with a target band is inside it for the careful player.</p>\n";
    } else {
        out << "<div class=\"flags\"><strong>Outside the target band:</strong><ul>";
        for (const Json& f : summary["flags"])
            out << "<li class=\"flag\">level " << f["level"].get<int>() << ": careful win rate "
                << Fixed(f["winRate"].get<double>(), 2) << " (95% interval "
                << Fixed(f["interval"][0].get<double>(), 2) << "–" << Fixed(f["interval"][1].get<double>(), 2)
                << "), target " << Fixed(f["targetWinRate"][0].get<double>(), 2) << "–"
                << Fixed(f["targetWinRate"][1].get<double>(), 2) << "</li>";
        out << "</ul></div>\n";
    }

    ChartPlan win("win-rate", "Win rate per level and player, with 95% intervals (Wilson)", "win rate");
    // A rate lies between 0 and 1; the fixed top gives the bands the same place in each report.
    win.top = 1.0;
    win.bands = true;
    win.bar = [](const Json& f) -> std::optional<Mark> {
        // Without a rate there is neither bar nor whisker, even though the interval is present.
        if (!f["winRate"].is_number()) return std::nullopt;
        return Mark{f["winRate"].get<double>(),
                    std::pair{f["interval"][0].get<double>(), f["interval"][1].get<double>()}};
    };
    out << Chart(summary, win).Draw();
    out << LossChart(summary);
    ChartPlan value(
        "finish-value",
        "The squad's value at the finish line (median, lowest to highest) beside the levels of the rivals "
        "drawn for it (median, range)",
        "level value (log)");
    // Level values can lie orders of magnitude apart, and a linear axis would flatten the small
    // ones to nothing.
    value.log = true;
    value.bar = SpreadOf("finishValue");
    value.marker = SpreadOf("strongestRival");
    value.second = SpreadOf("otherRivals");
    out << Chart(summary, value).Draw();
    ChartPlan battle("battle-length", "The battle's length, from the finish line to its end (median, range)",
                     "seconds");
    // No top is set for this plan or the three after it, so each axis is fitted to its own data.
    battle.bar = SpreadOf("battleSeconds");
    out << Chart(summary, battle).Draw();
    ChartPlan kills("kills", "Kills per attempt (mean)", "kills");
    kills.bar = MeanOf("kills");
    out << Chart(summary, kills).Draw();
    ChartPlan coins("coins", "Coins per attempt (mean)", "coins");
    coins.bar = MeanOf("coins");
    out << Chart(summary, coins).Draw();
    ChartPlan time("level-time",
                   "The time each level takes, from its start to its menu button (median, range)",
                   "game seconds");
    time.bar = SpreadOf("levelSeconds");
    out << Chart(summary, time).Draw();

    out << "<h2>Figures</h2>\n" << Table(summary);
    out << "<h2>The tracks</h2>\n";
    // The pictures are finished SVG and go in as they are; escaping them would show their markup
    // as text.
    for (const auto& [level, svg] : input.pictures) {
        // An empty picture gets no section, and so no "level-" anchor.
        if (svg.empty()) continue;
        out << "<section class=\"track\" id=\"level-" << level << "\">" << svg << "</section>\n";
    }
    out << "</body></html>\n";
    return out.str();
}
