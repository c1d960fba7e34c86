#include "protocol/server/OperationCodes.h"

#include <array>
#include <string>
#include <utility>

namespace ProtocolGameServer {
namespace {

constexpr std::array<std::pair<std::int32_t, const char*>, 22> kOperationTexts{{
    {eOpRegister, "Register"},
    {eOpLogin, "Login"},
    {eOpLogout, "Logout"},
    {eOpChangePassword, "Change Password"},
    {eOpQuery, "Query"},
    {eOpFreezeUser, "Freeze User"},
    {eOpCommonOperation, "Common Operation"},
    {eOpUpdateAccountInfo, "Update Account Info"},
    {eOpUpdateAccountStats, "Update Account Stats"},
    {eOpGMKickOffline, "GM Kick Offline"},
    {eOpGMQuery, "GM Query"},
    {eOpGMResetPassword, "GM Reset Password"},
    {eOpGMQueryStats, "GM Query Stats"},
    {eOpGMBroadcast, "GM Broadcast"},
    {eOpGMQueryActivity, "GM Query Activity"},
    {eOpGMBanIP, "GM Ban IP"},
    {eOpUploadSetting, "Upload Setting"},
    {eOpDownloadSetting, "Download Setting"},
    {eOpRemoveSetting, "Remove Setting"},
    {eOpBuyAcquire, "Buy/Acquire"},
    {eOpLike, "Like"},
    {eOpBillboardUpload, "Billboard Upload"},
}};

} // namespace

Tamsel::String GetOperationCodeText(std::int32_t code)
{
    for (const auto& [known, text] : kOperationTexts) {
        if (known == code)
            return text;
    }
    return Tamsel::String(std::to_string(code).c_str());
}

} // namespace ProtocolGameServer
