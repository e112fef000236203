#pragma once
// Owns the one progress and tuning record of the run and its file,
// "Database.txt" in the data folder.
#include <memory>
#include <string>

#include "game/flow/data.hpp"
#include "runtime/core/component.hpp"

class Database : public rt::Component {
  public:
    // The one instance of the process: found among the loaded scenes or made
    // on first use.
    static Database& Instance(rt::World& world);
    static inline rt::Ref<Database> instance;

    static constexpr const char* kFileName = "Database.txt";

    Data updaterData;
    std::shared_ptr<Data> data;
    bool EditorMode = false;

    ::LevelData& GetLevelData() { return data->LevelData; }
    void SetLevelData(const ::LevelData& value) { data->LevelData = value; }
    ::EndingData& GetEndingData() { return data->EndingData; }
    std::vector<int>& GetTransformationLevelsData() { return data->SoldiersTransformLevels; }
    ::ColorData& GetColorData() { return data->ColorData; }
    std::vector<std::string>& GetNamesData() { return data->NamesList; }
    std::vector<std::string>& GetCountriesData() { return data->CountriesList; }
    void SaveData();
    // The file holds something the game cannot play on: keep it aside (once
    // a run) before a save replaces it, and log `problem` with where it went.
    void KeepDamagedFile(const std::string& problem);

    // The built-in data asset "Data", shared for the whole run.
    static std::shared_ptr<Data> DefaultAsset(rt::World& world);

    static void Declare(rt::Declaration<Database>& d);

  protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

  private:
    void LoadData();
    // Set when the file on disk could not be read or kept aside: saving would destroy it.
    bool saveBlocked_ = false;
    bool keptAside_ = false;  // this run's damaged file is already kept aside
};
