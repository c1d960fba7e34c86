#include "assistant/gui/market/MarketListOrder.h"

#include <compare>
#include <string>
#include <string_view>

namespace {

int Sign(std::strong_ordering order)
{
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

template <class T>
int Compare(const T& first, const T& second)
{
    return Sign(first <=> second);
}

int CompareBytes(std::string_view first, std::string_view second)
{
    const int order = first.compare(second);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

} // namespace

bool IsSortingMarketColumn(int column)
{
    switch (column) {
    case eMarketId:
    case eMarketVersion:
    case eMarketTownHall:
    case eMarketGold:
    case eMarketElixir:
    case eMarketDarkElixir:
    case eMarketRunningTime:
    case eMarketDownloads:
    case eMarketLikes:
    case eMarketUploadDate:
    case eMarketUploader:
        return true;
    default:
        return false;
    }
}

int CompareMarketKey(const Ravelin::SUploadedSettingInfo& first, const Ravelin::SUploadedSettingInfo& second,
                     int column)
{
    switch (column) {
    case eMarketId: return Compare(first.id, second.id);
    case eMarketVersion: return CompareBytes(first.version, second.version);
    case eMarketTownHall: return Compare(first.townHall, second.townHall);
    case eMarketGold: return Compare(first.goldEfficiency, second.goldEfficiency);
    case eMarketElixir: return Compare(first.elixirEfficiency, second.elixirEfficiency);
    case eMarketDarkElixir: return Compare(first.darkElixirEfficiency, second.darkElixirEfficiency);
    case eMarketRunningTime: return Compare(first.runningMinutes, second.runningMinutes);
    case eMarketDownloads: return Compare(first.downloads, second.downloads);
    case eMarketLikes: return Compare(first.likes, second.likes);
    case eMarketUploadDate: return Compare(first.uploadTime, second.uploadTime);
    case eMarketUploader: return CompareBytes(first.uploader, second.uploader);
    default: return 0;
    }
}

int CompareIdText(std::int32_t first, std::int32_t second)
{
    return CompareBytes(std::to_string(first), std::to_string(second));
}

bool MarketSortDirections::Flip(int column)
{
    if (column < 0 || column >= eMarketColumnCount)
        return true;
    bool& ascending = m_ascending[static_cast<std::size_t>(column)];
    ascending = !ascending;
    return ascending;
}

MarketSortDirections& MarketSortDirections::OfProcess()
{
    static MarketSortDirections directions;
    return directions;
}
