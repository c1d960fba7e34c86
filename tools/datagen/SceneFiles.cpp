// Groups "scenes", "table", "sounds" and "keymap": the template images of every sub-scene in all
// their variants, the data table that ties them and the number areas together, the alert sounds and
// the emulator's key-mapping file.
#include "tools/datagen/Generator.h"
#include "tools/datagen/SceneArt.h"
#include "tools/datagen/SceneCatalog.h"

#include <json/json.h>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Datagen {
namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

void WritePng(const fs::path& file, const cv::Mat& image)
{
    fs::create_directories(file.parent_path());
    if (!cv::imwrite(file.string(), image, {cv::IMWRITE_PNG_COMPRESSION, 9}))
        throw std::runtime_error("cannot write " + file.string());
}

std::vector<Variant> VariantsOf(const SubSceneDescription& desc)
{
    std::vector<Variant> variants;
    for (bool christmas : {false, true}) {
        if (christmas && !desc.xmas)
            continue;
        for (bool english : {false, true}) {
            if (english && !desc.locale)
                continue;
            variants.push_back({english, christmas});
        }
    }
    return variants;
}

void GenerateScenes(const fs::path& dataRoot)
{
    for (const SubSceneDescription& desc : SubScenes()) {
        if (!(cv::Rect(0, 0, kFrameWidth, kFrameHeight).contains(desc.place.br() - cv::Point(1, 1))))
            throw std::runtime_error(desc.key + " lies outside the frame");
        for (const Variant& variant : VariantsOf(desc))
            WritePng(dataRoot / VariantFolder(desc, variant) / desc.FilePath(), TemplateImage(desc, variant));
    }
}

// One element of a map as the data table writes it: {"first": key, "second": {"<type>": record}}.
Json::Value Pair(const std::string& key, const char* type, Json::Value record)
{
    Json::Value pair(Json::objectValue);
    pair["first"] = key;
    pair["second"][type] = std::move(record);
    return pair;
}

void SetRect(Json::Value& record, const cv::Rect& rect)
{
    record["left"] = rect.x;
    record["top"] = rect.y;
    record["right"] = rect.x + rect.width;
    record["bottom"] = rect.y + rect.height;
}

template <class Description>
std::vector<const Description*> ByKey(const std::vector<Description>& descriptions)
{
    std::vector<const Description*> sorted;
    for (const Description& desc : descriptions)
        sorted.push_back(&desc);
    std::sort(sorted.begin(), sorted.end(), [](const Description* a, const Description* b) { return a->key < b->key; });
    return sorted;
}

Json::Value DataTable()
{
    Json::Value subScenes(Json::arrayValue);
    for (const SubSceneDescription* desc : ByKey(SubScenes())) {
        Json::Value record(Json::objectValue);
        record["key"] = desc->key;
        record["filePath"] = desc->FilePath();
        record["locale"] = desc->locale;
        record["xmas"] = desc->xmas;
        record["pieceMatch"] = false;
        SetRect(record, desc->searchArea);
        record["method"] = desc->method;
        record["degree"] = desc->degree;
        record["count"] = desc->count;
        record["offsetX"] = 0;
        record["offsetY"] = 0;
        subScenes.append(Pair(desc->key, "SSubSceneInfo", std::move(record)));
    }
    Json::Value areas(Json::arrayValue);
    for (const NumberAreaDescription* desc : ByKey(NumberAreas())) {
        Json::Value record(Json::objectValue);
        record["key"] = desc->key;
        SetRect(record, desc->area);
        record["resize"] = desc->preparation.resize;
        record["contrast"] = desc->preparation.contrast;
        record["equalize"] = false;
        record["threshold"] = desc->preparation.threshold;
        record["noise"] = desc->preparation.noise;
        record["inverse"] = desc->preparation.inverse;
        areas.append(Pair(desc->key, "SRecogSubSceneInfo", std::move(record)));
    }
    Json::Value sounds(Json::arrayValue);
    for (const SoundDescription* desc : ByKey(Sounds())) {
        Json::Value record(Json::objectValue);
        record["key"] = desc->key;
        record["filePath"] = desc->FilePath();
        record["locale"] = desc->locale;
        sounds.append(Pair(desc->key, "SSoundInfo", std::move(record)));
    }
    Json::Value table(Json::objectValue);
    table["width"] = kFrameWidth;
    table["height"] = kViewHeight;
    table["version"] = kDataTableVersion;
    table["matchSubSceneInfoes"]["mapMatchSubSceneInfo"] = std::move(subScenes);
    table["recogSubSceneInfoes"]["mapRecogSubAreaInfo"] = std::move(areas);
    table["soundInfoes"]["mapSoundInfo"] = std::move(sounds);
    Json::Value root(Json::objectValue);
    root["SDataTable"] = std::move(table);
    return root;
}

void GenerateTable(const fs::path& dataRoot)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "  ";
    writer["precision"] = 6;
    WriteBytes(dataRoot / "DataTable.json", Json::writeString(writer, DataTable()) + "\n");
}

// A short tone: a triangle wave with a linear fade at both ends, 16-bit mono PCM. Integer
// arithmetic only, so the bytes are the same everywhere.
std::string ToneWav(int frequency)
{
    constexpr std::uint32_t kRate = 22050;
    constexpr std::uint32_t kSamples = kRate / 4;
    constexpr std::int32_t kPeak = 12000;
    constexpr std::uint32_t kFade = kRate / 50;
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    bytes += "RIFF";
    put(36 + kSamples * 2, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(kSamples * 2, 4);
    const std::int64_t period = kRate;
    for (std::uint32_t i = 0; i < kSamples; ++i) {
        // Phase in [0, period): the wave rises over the first half and falls over the second.
        const std::int64_t phase = (static_cast<std::int64_t>(i) * frequency) % period;
        const std::int64_t rising = phase < period / 2 ? phase : period - phase;
        std::int64_t sample = (4 * rising - period) * kPeak / period;
        const std::uint32_t edge = std::min(i, kSamples - 1 - i);
        if (edge < kFade)
            sample = sample * edge / kFade;
        put(static_cast<std::uint32_t>(static_cast<std::int32_t>(sample)), 2);
    }
    return bytes;
}

void GenerateSounds(const fs::path& dataRoot)
{
    for (const SoundDescription& desc : Sounds()) {
        if (!desc.locale) {
            WriteBytes(dataRoot / desc.FilePath(), ToneWav(desc.frequency));
            continue;
        }
        WriteBytes(dataRoot / "chs" / desc.FilePath(), ToneWav(desc.frequency));
        WriteBytes(dataRoot / "eng" / desc.FilePath(), ToneWav(desc.frequency * 3 / 2));
    }
}

// The emulator's input-mapper file: which keys the assistant posts and what the game makes of them.
void GenerateKeyMapping(const fs::path& dataRoot)
{
    WriteBytes(dataRoot / "keyMapping.cfg",
               "; Quillfern key mapping for the game inside the emulator.\r\n"
               "; Copied into the emulator's InputMapper folder under the game's package name.\r\n"
               "[Keys]\r\n"
               "Down=ZoomOut\r\n");
}

const Registration kScenes("scenes", "template images of every sub-scene (scene/, chs/, eng/, xmas/)", GenerateScenes);
const Registration kTable("table", "the data table (DataTable.json)", GenerateTable);
const Registration kSounds("sounds", "alert sounds (sound/*.wav, chs/sound/, eng/sound/)", GenerateSounds);
const Registration kKeyMap("keymap", "the emulator's key-mapping file (keyMapping.cfg)", GenerateKeyMapping);

} // namespace
} // namespace Datagen
