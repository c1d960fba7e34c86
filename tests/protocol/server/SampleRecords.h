#pragma once

// One sample of every record with a distinct value in every field, and the bytes each must take,
// written field by field from the protocol's tables.

#include "WireBytes.h"

#include "protocol/server/ServerRecords.h"

namespace ProtocolGameServer::Testing {

SAccountInfo SampleAccount();
Bytes AccountBytes();

SLoginInfo SampleLogin();
Bytes LoginBytes();

SRegisterInfo SampleRegister();
Bytes RegisterBytes();

Ravelin::SOperationHistory SampleHistory(std::int32_t seed);
Bytes HistoryBytes(std::int32_t seed);

Ravelin::SBillboardItem SampleBillboardItem(std::int32_t seed);
Bytes BillboardItemBytes(std::int32_t seed);

Ravelin::SUploadedSettingInfo SampleSettingInfo(std::int32_t seed);
Bytes SettingInfoBytes(std::int32_t seed);

Ravelin::SUploadedSettingData SampleSettingData();
Bytes SettingDataBytes();

SDropSchemeRequest SampleDropSchemeRequest();
Bytes DropSchemeRequestBytes();

SDropSchemeResponse SampleDropSchemeResponse();
Bytes DropSchemeResponseBytes();

} // namespace ProtocolGameServer::Testing
