#pragma once

#include "engine/core/STLAllocator.h"

#include <cstdint>

namespace ProtocolGameServer {

// The operation codes that OperationResult, the activity history and the inventory operations
// share.
enum EOperationCode : std::int32_t {
    eOpRegister = 0,
    eOpLogin = 1,
    eOpLogout = 2,
    eOpChangePassword = 3,
    eOpQuery = 5,
    eOpFreezeUser = 6,
    eOpCommonOperation = 7,
    eOpUpdateAccountInfo = 8,
    eOpUpdateAccountStats = 9,
    eOpGMKickOffline = 12,
    eOpGMQuery = 13,
    eOpGMResetPassword = 16,
    eOpGMQueryStats = 17,
    eOpGMBroadcast = 18,
    eOpGMQueryActivity = 19,
    eOpGMBanIP = 20,
    eOpUploadSetting = 24,
    eOpDownloadSetting = 25,
    eOpRemoveSetting = 26,
    eOpBuyAcquire = 30,
    eOpLike = 31,
    eOpBillboardUpload = 32,
};

// The text the main window shows for a code ("Change Password"); a code the table does not know
// shows as its number, so a newer server's operations still read as something.
Tamsel::String GetOperationCodeText(std::int32_t code);

} // namespace ProtocolGameServer
