/*
 * Declares functions that each return a finished mesh by value and need at most one index, so the
 * catalog can hold them as callbacks.
 */
#pragma once
// The builders behind the mesh catalog, one family per file.
#include "app/desktop/model/mesh_data.hpp"

namespace hm_desktop::recipes {

// The catalog calls this with 0 to 6, for the names soldier_0 to soldier_6.
MeshData Soldier(int kind);  // 0 NormalSoldier .. 6 ReaperSoldier
MeshData SoldierHelmet();
MeshData SoldierBackpack();

MeshData Bullet(int look);  // 0 .. 6

MeshData HexPrism();
MeshData HexFrame();
MeshData ObstacleBlock();
MeshData GateFrame();
MeshData Track();
MeshData FinishLine();
MeshData UnitBox();

MeshData ArenaFloor();
MeshData ArenaWall();
MeshData ArenaFog();
MeshData GroundLimitRing();
MeshData Barrel();
MeshData Trophy();
MeshData FlagPole();
MeshData FlagCloth();
MeshData SurrenderFlag();
MeshData Coin();
MeshData DeathMark();
MeshData HelicopterBody();
MeshData HelicopterMainRotor();
MeshData HelicopterRearRotor();

}  // namespace hm_desktop::recipes
