#pragma once

#include "engine/core/STLAllocator.h"

#include <cstdint>
#include <string_view>

// What the robot knows of the game's screens, as data: template sub-scenes with their matching
// parameters and search areas, number areas with the preparation their digits need, and alert
// sounds. Read from "DataTable.json"; the server can send a further table in the same form.
namespace Ravelin {

// A template sub-scene. Its search area's centre is also where a click on the sub-scene lands.
struct SSubSceneInfo {
    Tamsel::String key;
    Tamsel::String filePath; // below the data folder and its "xmas/", "chs/" and "eng/" variants
    bool locale = false;     // one image per game language
    bool xmas = false;       // a Christmas image exists
    bool pieceMatch = false; // also look for the template's four quarters
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 800;
    std::int32_t bottom = 600;
    std::int32_t method = 5; // 0 to 8, GameScene::Contains
    float degree = 0.95f;
    std::int32_t count = 1;  // the most merged hits that still count as a match
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;

    bool operator==(const SSubSceneInfo&) const = default;
};

// A number area and how it is prepared before its digits are read.
struct SRecogSubSceneInfo {
    Tamsel::String key;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 800;
    std::int32_t bottom = 600;
    float resize = 2.0f;     // 1.0: no scaling
    float contrast = 1.0f;   // 1.0: no change
    bool equalize = false;   // kept, not applied
    std::int32_t threshold = 220;
    std::int32_t noise = 10; // the smallest blob kept; 0: no noise removal
    bool inverse = false;

    bool operator==(const SRecogSubSceneInfo&) const = default;
};

// An alert sound, read from the data folder on disk (never from the package).
struct SSoundInfo {
    Tamsel::String key;
    Tamsel::String filePath;
    bool locale = false;

    bool operator==(const SSoundInfo&) const = default;
};

} // namespace Ravelin

struct SDataTable {
    std::int32_t width = 800;
    std::int32_t height = 600;
    Tamsel::String version;
    Tamsel::Map<Tamsel::String, Ravelin::SSubSceneInfo> matchSubSceneInfoes;
    Tamsel::Map<Tamsel::String, Ravelin::SRecogSubSceneInfo> recogSubSceneInfoes;
    Tamsel::Map<Tamsel::String, Ravelin::SSoundInfo> soundInfoes;

    bool operator==(const SDataTable&) const = default;
};

// A file path of the table stays below the data folder: relative, without "..".
bool IsConfinedDataPath(const Tamsel::String& path);

// Reads the table's JSON text into `table`, which starts afresh. Members that are missing or null
// keep their defaults; of several elements with one key the last wins. An element with a member
// of the wrong type, a matching method outside 0 to 8, a negative count or a file path that leaves
// the data folder (absolute, or with "..") is left out with an Error line. False, with an Error
// line and an empty table, when the text is not one whole JSON document or its structure (the
// root record, the maps) is not what the table is made of.
bool ReadDataTable(std::string_view text, SDataTable& table);
