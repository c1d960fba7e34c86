#pragma once

#include "protocol/server/ServerRecords.h"

#include <array>
#include <cstdint>

// The columns of the market and inventory lists, in their order.
enum EMarketColumn : int {
    eMarketId,
    eMarketVersion,
    eMarketTownHall,
    eMarketRemark,
    eMarketGold,
    eMarketElixir,
    eMarketDarkElixir,
    eMarketRunningTime,
    eMarketBoost,
    eMarketBK,
    eMarketAQ,
    eMarketDownloads,
    eMarketLikes,
    eMarketUploadDate,
    eMarketUploader,
    eMarketColumnCount,
};

// Whether a click on the column sorts the market list (remark and the three flags do not).
bool IsSortingMarketColumn(int column);

// Three-way comparison of two records by the column's key, smallest first: negative when the
// first comes before the second, 0 for equal keys. Texts compare byte by byte; the town hall as
// stored, so any level (-1) is the smallest. 0 for a column that does not sort.
int CompareMarketKey(const Ravelin::SUploadedSettingInfo& first, const Ravelin::SUploadedSettingInfo& second,
                     int column);

// The order of a freshly filled market list: by the decimal text of the ids, byte by byte, so
// 10 comes before 9. Three-way as above.
int CompareIdText(std::int32_t first, std::int32_t second);

// The direction each column of the market list sorts in. The first click on a column puts the
// largest key on top, except the uploader's names, which start from A; each further click on the
// same column reverses it. The window uses the process's set, so a column keeps its direction
// when the window is closed and opened again.
class MarketSortDirections {
public:
    // Reverses the column's direction; true when it now sorts smallest first.
    bool Flip(int column);

    static MarketSortDirections& OfProcess();

private:
    // Smallest first, as the column last sorted; the first flip reverses it.
    std::array<bool, eMarketColumnCount> m_ascending = [] {
        std::array<bool, eMarketColumnCount> ascending{};
        ascending.fill(true);
        ascending[eMarketUploader] = false;
        return ascending;
    }();
};
