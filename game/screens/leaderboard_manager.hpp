#pragma once
// The leaderboard played on the win menu: the player's score grows, the rank
// climbs while rows of other players scroll past, the five neighbour rows are
// regenerated around the new rank and slide in, the record is saved and the
// next button is released.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "game/screens/leaderboard_data_asset.hpp"
#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/core/routine.hpp"
#include "runtime/schema/declaration.hpp"
#include "runtime/tween/tween_handle.hpp"

namespace rt {
class Random;
}

class LeaderboardCell;

class LeaderboardManager : public rt::Component {
  public:
    // Left empty by the scene: the shipped list, data asset "LeaderboardNames".
    std::vector<std::string> names;
    std::vector<std::string> flags;  // flag picture names
    rt::Ref<rt::Transform> cellTop;
    rt::Ref<rt::Transform> cellDown;
    rt::Ref<rt::Transform> cell_1;
    rt::Ref<rt::Transform> cell_2;
    rt::Ref<rt::Transform> cell_3;
    rt::Ref<rt::Transform> cell_Player;
    rt::Ref<rt::GameObject> blurredImage;
    rt::Ref<rt::GameObject> scrollCellsParent;
    rt::Ref<LeaderboardCell> cellTemplate;
    LeaderboardDataAsset LeaderboardData;
    rt::Ref<rt::Transform> CellParent;
    rt::Ref<rt::Transform> CellParentTopTarget;
    rt::Ref<rt::Transform> CellParentDownTarget;
    rt::Ref<rt::Transform> CellParentCenter;
    rt::Ref<LeaderboardCell> PlayerCell;
    rt::Ref<LeaderboardCell> cell1;
    rt::Ref<LeaderboardCell> cell2;
    rt::Ref<LeaderboardCell> cell3;
    rt::Ref<LeaderboardCell> cell4;
    rt::Ref<LeaderboardCell> cell5;
    int32_t scoreToAdd = 0;

    bool isInVibration = false;
    // A and Z replay the win and lose animations (a tester's shortcut). Off in
    // the shipped game: the win animation raises the rank, saves it and
    // releases the next button.
    bool developmentShortcuts = false;

    static constexpr const char* kNamesAsset = "LeaderboardNames";

    void PlayLeaderBoard(bool isWin);
    // A scrolling row, made from the row template; nullptr without a template.
    LeaderboardCell* CreateNewCell(const glm::vec3& position, int32_t order, int32_t score);
    void SetFinalCells();

    // How many places a rank moves: negative is a climb.
    static int32_t RankChange(bool isWin, int32_t rank, rt::Random& random);

    static void Declare(rt::Declaration<LeaderboardManager>& d);

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    rt::Routine LeaderBoardAnimation(bool isWin);
    ::LeaderboardData& Record() { return LeaderboardData.Get(world()); }
    void LoadDefaultNames();
    void FillCells();
    void MoveGroupOut(bool isWin);
    void BringGroupIn();
    void ScrollRow(bool isWin, int32_t oldRank, int step);
    void StartCounters(int32_t oldScore, int32_t newScore, int32_t oldRank, int32_t newRank, float duration);

    rt::TweenHandle groupOut_;  // the neighbour group on its way out
};
