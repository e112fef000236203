/*
 * Plays the leaderboard's reaction to a won or lost level. The new score and rank go into the
 * shared record early on, and the screen then catches up: the old neighbour rows slide out, the
 * player's labels count towards the new values and throwaway rows scroll past. Shortly before the
 * count ends, new neighbours are drawn, saved and slid back in, and the next button is announced.
 * The tweens run on beside the coroutine and can outlast it, so their callbacks test the
 * references they hold before using them.
 */
#include "game/screens/leaderboard_manager.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "game/flow/event_manager.hpp"
#include "game/screens/leaderboard_cell.hpp"
#include "game/screens/save_manager.hpp"
#include "runtime/core/world.hpp"
#include "runtime/input/input.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/platform/random.hpp"
#include "runtime/schema/content_library.hpp"
#include "runtime/tween/tween.hpp"

namespace {

// Time for one place: a move of 40 places counts for 40 * 0.05 = 2 s.
constexpr float kStepSeconds = 0.05f;
// The neighbour group slides in this many steps before the last scrolled rank,
// and the next button comes this many steps before it.
constexpr int kFinalCellsLead = 18;
constexpr int kNextButtonLead = 9;

// Ranks and scores come from the store and may be anything: never overflow.
int32_t SaturatingAdd(int32_t value, int64_t delta) {
    // Summed in 64 bits and then clamped: 2147483647 plus 50 stays 2147483647 instead of wrapping
    // to a negative rank or score.
    const int64_t sum = static_cast<int64_t>(value) + delta;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t Between(int32_t from, int32_t to, float progress) {
    const double span = static_cast<double>(to) - static_cast<double>(from);
    return SaturatingAdd(from, static_cast<int64_t>(std::llround(span * static_cast<double>(progress))));
}

// An index outside the list, as with an empty list, gives an empty string instead of a bad read.
// The result is a reference into the list, so it holds only while the list is unchanged.
const std::string& PickFrom(const std::vector<std::string>& list, int index) {
    static const std::string kNone;
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : kNone;
}

int Count(const std::vector<std::string>& list) {
    return static_cast<int>(std::min<size_t>(list.size(), std::numeric_limits<int>::max()));
}

}  // namespace

// Signed change of rank: negative climbs, positive falls. A win at rank 5000 takes 25 to 30 places
// off, and a loss below 8000 costs more than one further down the board. Under rank 20 a win
// changes nothing, and from 20 on the smallest band takes at most 10, so a win cannot push such a
// rank below 10.
int32_t LeaderboardManager::RankChange(bool isWin, int32_t rank, rt::Random& random) {
    if (!isWin) return rank < 8000 ? random.Range(30, 50) : random.Range(10, 30);
    if (rank >= 8000) return -random.Range(40, 50);
    if (rank >= 6000) return -random.Range(30, 50);
    if (rank >= 4000) return -random.Range(25, 30);
    if (rank >= 3000) return -random.Range(10, 20);
    if (rank >= 20) return -random.Range(2, 10);
    return 0;
}

// Names set in the scene take precedence; the data asset only fills an empty list.
void LeaderboardManager::Awake() {
    if (names.empty()) LoadDefaultNames();
}

void LeaderboardManager::OnEnable() {
    EventManager::playLeaderBoard.Register<&LeaderboardManager::PlayLeaderBoard>(this);
}

void LeaderboardManager::OnDisable() {
    EventManager::playLeaderBoard.Unregister<&LeaderboardManager::PlayLeaderBoard>(this);
}

void LeaderboardManager::Start() { FillCells(); }

void LeaderboardManager::Update() {
    if (!developmentShortcuts) return;
    // The shortcuts go through the bus like a real result, so other listeners to playLeaderBoard
    // hear them too.
    if (world().input().GetKeyDown(rt::Key::A)) EventManager::playLeaderBoard.Raise(true);
    if (world().input().GetKeyDown(rt::Key::Z)) EventManager::playLeaderBoard.Raise(false);
}

void LeaderboardManager::LoadDefaultNames() {
    const rt::Json* asset = world().content().DataAsset(kNamesAsset);
    if (asset == nullptr) return;  // the content library has warned
    const std::string where = std::string(kNamesAsset) + ".json: field 'names'";
    // An asset that is not an object gets end() as well, so the test below covers both a wrong
    // root and a missing field.
    auto list = asset->is_object() ? asset->find("names") : asset->end();
    if (list == asset->end() || !list->is_array()) {
        log().Warning(where + " is not a list of names; leaderboard rows get no names");
        return;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const rt::Json& entry = (*list)[i];
        if (entry.is_string()) {
            // A bad entry is skipped on its own, so positions in names can differ from those in
            // the asset.
            names.push_back(entry.get<std::string>());
        } else {
            log().Warning(where + "[" + std::to_string(i) + "] is not a string; skipped");
        }
    }
}

// Copies the record into the visible rows. It runs at the start and again in BringGroupIn, once
// the record holds the new neighbours.
void LeaderboardManager::FillCells() {
    ::LeaderboardData& record = Record();
    if (PlayerCell) PlayerCell->SetCell(record.Player);
    if (cell1) cell1->SetCell(record.Cell1);
    if (cell2) cell2->SetCell(record.Cell2);
    if (cell3) cell3->SetCell(record.Cell3);
    if (cell4) cell4->SetCell(record.Cell4);
    if (cell5) cell5->SetCell(record.Cell5);
}

void LeaderboardManager::PlayLeaderBoard(bool isWin) { StartRoutine(LeaderBoardAnimation(isWin)); }

rt::Routine LeaderboardManager::LeaderBoardAnimation(bool isWin) {
    co_await rt::Wait{0.5f};

    ::LeaderboardData& record = Record();
    // The old values are kept aside before the record is overwritten, because the counters and the
    // scrolling rows start from them.
    const int32_t oldScore = record.Player.Scorestr;
    const int32_t newScore = SaturatingAdd(oldScore, scoreToAdd);
    record.Player.Scorestr = newScore;
    if (cell_Player) rt::tween::Scale(*cell_Player, 1.2f, 0.2f);
    const int32_t oldRank = record.Player.Orderstr;
    const int32_t newRank = SaturatingAdd(oldRank, RankChange(isWin, oldRank, random()));
    // The record is ahead of the screen from here on; SetFinalCells builds the new neighbours
    // around this rank.
    record.Player.Orderstr = newRank;

    co_await rt::Wait{0.01f};

    isInVibration = true;
    if (blurredImage) blurredImage->SetActive(true);
    MoveGroupOut(isWin);

    // Places moved: climbed on a win, lost on a loss.
    const int steps = static_cast<int>(std::llabs(static_cast<int64_t>(oldRank) - newRank));
    // The counters get the full time for all places, while the loop below stops scrolling 9 steps
    // earlier.
    StartCounters(oldScore, newScore, oldRank, newRank, static_cast<float>(steps) * kStepSeconds);

    // A short move still brings the new neighbours in (and saves them) before
    // the next button: both steps are pulled forward to the first step.
    const int finalStep = std::max(steps - kFinalCellsLead, 0);
    // With 40 places, finalStep is 22 and nextStep 31: rows scroll for steps 0 to 30, the
    // neighbours are set after about 1.1 s and the button follows after about 1.55 s. With 5
    // places both are 0, so both happen in the first pass and no row scrolls.
    const int nextStep = std::max(steps - kNextButtonLead, 0);
    // Needs no end condition, since i reaches nextStep. As finalStep is never greater than
    // nextStep and is tested first, SetFinalCells has run before the coroutine returns.
    for (int i = 0;; ++i) {
        if (i == finalStep) SetFinalCells();
        if (i >= nextStep) {
            EventManager::ShowNextButton.Raise();
            co_return;
        }
        ScrollRow(isWin, oldRank, i);
        // The flag drops when the group has settled; with no group to slide in that happens right
        // at finalStep, and the remaining rows pass without a pulse.
        if (isInVibration) world().platform().haptics().Pulse(rt::HapticKind::SoftImpact);
        co_await rt::Wait{kStepSeconds};
    }
}

// The group leaves in the direction the rows scroll: down on a win, up on a loss. Without a group
// or an exit target no tween is started, and SetFinalCells need not wait for one.
void LeaderboardManager::MoveGroupOut(bool isWin) {
    const rt::Ref<rt::Transform> exit = isWin ? CellParentDownTarget : CellParentTopTarget;
    const rt::Ref<rt::Transform> entry = isWin ? CellParentTopTarget : CellParentDownTarget;
    if (!CellParent || !exit) return;
    // Parked on the other side, ready to come back in the way the rows scroll.
    groupOut_ = rt::tween::Move(*CellParent, exit->position(), 0.2f).OnComplete([group = CellParent, entry] {
        if (!group) return;
        // Hidden before it jumps to the entry side, so the jump is not seen.
        group->gameObject().SetActive(false);
        if (entry) group->SetPosition(entry->position());
    });
}

// Only the labels count; the row's stored values change later, in FillCells. Both tweens are
// linked to the row so that they do not outlive it.
void LeaderboardManager::StartCounters(int32_t oldScore, int32_t newScore, int32_t oldRank, int32_t newRank,
                                       float duration) {
    if (!PlayerCell) return;
    const rt::Ref<LeaderboardCell> cell = PlayerCell;
    rt::tween::Value(world(), 0.0f, 1.0f, duration, [cell, oldScore, newScore](float p) {
        if (cell) cell->ShowScore(Between(oldScore, newScore, p));
    }).SetLink(*PlayerCell);
    rt::tween::Value(world(), 0.0f, 1.0f, duration, [cell, oldRank, newRank](float p) {
        if (cell) cell->ShowOrder(Between(oldRank, newRank, p));
    }).SetLink(*PlayerCell);
}

void LeaderboardManager::ScrollRow(bool isWin, int32_t oldRank, int step) {
    const rt::Ref<rt::Transform> from = isWin ? cellTop : cellDown;
    const rt::Ref<rt::Transform> to = isWin ? cellDown : cellTop;
    if (!from || !to) return;
    // The first row shows the place next to the old rank: from 500 a win scrolls 499, 498 and so
    // on downwards, a loss 501, 502 upwards.
    const int32_t rank = SaturatingAdd(oldRank, isWin ? -(step + 1) : step + 1);
    LeaderboardCell* row = CreateNewCell(from->position(), rank, 0);
    if (row == nullptr) return;
    // A row travels for 0.5 s and a new one comes every 0.05 s, so about ten are on their way at
    // once. The sequence below destroys each when its travel is over.
    rt::tween::MoveY(row->transform(), to->position().y, 0.5f);
    rt::GameObject& object = row->gameObject();
    rt::tween::Sequence(world())
        .AppendInterval(0.5f)
        .AppendCallback([rowObject = object.ref()] {
            if (rowObject) rowObject->world().Destroy(*rowObject);
        })
        .SetLink(object);
}

// Returns null when the template or the parent is unset or the copy carries no LeaderboardCell, so
// the caller has to test the result. The scene owns the new row; whoever asks for it arranges its
// removal.
LeaderboardCell* LeaderboardManager::CreateNewCell(const glm::vec3& position, int32_t order, int32_t score) {
    if (!cellTemplate || !scrollCellsParent) return nullptr;
    rt::GameObject& copy = world().Instantiate(cellTemplate->gameObject(), &scrollCellsParent->transform());
    LeaderboardCell* cell = copy.GetComponent<LeaderboardCell>();
    const std::string& name = PickFrom(names, random().Range(0, Count(names)));
    const std::string& flag = PickFrom(flags, random().Range(0, Count(flags)));
    if (cell == nullptr) {
        // A copy without the component would have nobody to remove it, so it goes at once.
        world().Destroy(copy);
        return nullptr;
    }
    cell->SetCell(name, order, score, flag);
    cell->transform().SetPosition(position);
    return cell;
}

// Expects the record to hold the new rank and score already. For rank 4000 and score 5000, Cell1
// becomes rank 3997 with at least 6000 points and Cell5 rank 4002 with at most 4000.
void LeaderboardManager::SetFinalCells() {
    ::LeaderboardData& record = Record();
    const int32_t rank = record.Player.Orderstr;
    const int32_t points = record.Player.Scorestr;
    struct Row {
        CellData* data;
        int rankOffset;
        int scoreSign;
    };
    // The offsets leave out 0, the player's own place; the sign gives better-ranked rows more
    // points than the player and the others fewer.
    const Row rows[] = {{&record.Cell1, -3, 1},
                        {&record.Cell2, -2, 1},
                        {&record.Cell3, -1, 1},
                        {&record.Cell4, 1, -1},
                        {&record.Cell5, 2, -1}};
    // The first five names are kept for the scrolling rows.
    const int firstName = Count(names) > 5 ? 5 : 0;
    for (const Row& row : rows) {
        // With five names or fewer the draw covers the whole list, as starting at 5 would leave
        // nothing to pick. Each row draws for itself, so two rows can share a name.
        const std::string& name = PickFrom(names, random().Range(firstName, Count(names)));
        const int offset = random().Range(1000, 1200);
        const std::string& flag = PickFrom(flags, random().Range(0, Count(flags)));
        row.data->SetCell(name, SaturatingAdd(rank, row.rankOffset),
                          SaturatingAdd(points, row.scoreSign * offset), flag);
    }

    // Saved as soon as the rows are final: the next button may load the next
    // level before the slide below has finished.
    if (SaveManager* saves = SaveManager::Instance()) {
        saves->Save(record);
    } else {
        log().Warning("No SaveManager is running: the leaderboard's new rows are not saved");
    }

    // The group may still be on its way out; it comes back once parked.
    if (groupOut_.IsActive()) {
        // The way out takes 0.2 s, as long as four steps, but a move of 18 places or fewer gets
        // here at step 0, right after MoveGroupOut. Starting the way in now would set two tweens
        // on the same transform.
        groupOut_.OnComplete([self = RefAs<LeaderboardManager>()] {
            if (self) self->BringGroupIn();
        });
    } else {
        BringGroupIn();
    }
}

void LeaderboardManager::BringGroupIn() {
    // Filled before the group is shown again, so the rows are not seen changing.
    FillCells();
    // The common ending for both paths below. It holds a reference to the manager because the
    // slide takes a second, in which the manager may go.
    auto settle = [self = RefAs<LeaderboardManager>()] {
        if (!self) return;
        if (self->cell_Player) rt::tween::Scale(*self->cell_Player, 1.0f, 0.5f);
        if (self->blurredImage) self->blurredImage->SetActive(false);
        self->isInVibration = false;
    };
    // With nothing to slide, the ending still has to run, or the blurred image would stay up and
    // the player's row enlarged.
    if (!CellParent || !CellParentCenter) {
        settle();
        return;
    }
    // MoveGroupOut left the group inactive on the entry side, so it has to be switched on before
    // it moves.
    CellParent->gameObject().SetActive(true);
    rt::tween::Move(*CellParent, CellParentCenter->position(), 1.0f)
        .SetEase(rt::Ease::InOutQuad)
        .OnComplete(settle);
}

// SetFinalCells is also declared as an operation, so it can be called by name outside the
// animation; it then draws and saves new neighbours for the current rank.
void LeaderboardManager::Declare(rt::Declaration<LeaderboardManager>& d) {
    d.Field("names", &LeaderboardManager::names)
        .Field("flags", &LeaderboardManager::flags)
        .Field("cellTop", &LeaderboardManager::cellTop)
        .Field("cellDown", &LeaderboardManager::cellDown)
        .Field("cell_1", &LeaderboardManager::cell_1)
        .Field("cell_2", &LeaderboardManager::cell_2)
        .Field("cell_3", &LeaderboardManager::cell_3)
        .Field("cell_Player", &LeaderboardManager::cell_Player)
        .Field("blurredImage", &LeaderboardManager::blurredImage)
        .Field("scrollCellsParent", &LeaderboardManager::scrollCellsParent)
        .Field("cellTemplate", &LeaderboardManager::cellTemplate)
        .Field("LeaderboardData", &LeaderboardManager::LeaderboardData)
        .Field("CellParent", &LeaderboardManager::CellParent)
        .Field("CellParentTopTarget", &LeaderboardManager::CellParentTopTarget)
        .Field("CellParentDownTarget", &LeaderboardManager::CellParentDownTarget)
        .Field("CellParentCenter", &LeaderboardManager::CellParentCenter)
        .Field("PlayerCell", &LeaderboardManager::PlayerCell)
        .Field("cell1", &LeaderboardManager::cell1)
        .Field("cell2", &LeaderboardManager::cell2)
        .Field("cell3", &LeaderboardManager::cell3)
        .Field("cell4", &LeaderboardManager::cell4)
        .Field("cell5", &LeaderboardManager::cell5)
        .Field("scoreToAdd", &LeaderboardManager::scoreToAdd)
        .Field("isInVibration", &LeaderboardManager::isInVibration)
        .Field("developmentShortcuts", &LeaderboardManager::developmentShortcuts)
        .Operation("SetFinalCells", &LeaderboardManager::SetFinalCells);
}
