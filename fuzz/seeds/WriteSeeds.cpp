// Writes the seed corpus of every fuzz target: small, well-formed inputs made with the program's
// own writers, laid out as each target reads its input. Run by `scripts/fuzz.sh --seeds`; the
// output is committed under fuzz/corpus/<target>/seed-*. Other files there (inputs that once
// broke a reader) are left alone.

#include "support/SessionFeed.h"

#include "../tests/protocol/server/SampleRecords.h"

#include "assistant/recognition/GameScene.h"
#include "assistant/settings/SettingsDefaults.h"
#include "assistant/settings/SettingsFile.h"
#include "engine/codec/Compression.h"
#include "engine/codec/StringCodec.h"
#include "engine/io/DataStreamOS.h"
#include "engine/io/PkgFile.h"
#include "engine/packet/Packet.h"
#include "network/SessionCipher.h"
#include "platform/hook/HookChannel.h"
#include "platform/hook/HookFrame.h"
#include "platform/registry/RegistryText.h"
#include "platform/window/WindowWire.h"
#include "protocol/FrameHeader.h"
#include "protocol/ProtocolNetworkInternal.h"
#include "protocol/ProtocolUILogic_Client.h"
#include "protocol/ProtocolUILogic_Server.h"
#include "protocol/server/ProtocolGameServer.h"
#include "protocol/server/RecordCodecs.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace Network;
using Bytes = std::vector<std::uint8_t>;

namespace {

fs::path g_root;

void Write(const std::string& target, const std::string& name, const Bytes& bytes)
{
    const fs::path folder = g_root / target;
    fs::create_directories(folder);
    std::ofstream(folder / ("seed-" + name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Of(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

Bytes Of(const Tamsel::Packet& packet)
{
    return Bytes(packet.GetReadPtr(), packet.GetReadPtr() + packet.GetUnreadSize());
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The numbers a target takes from the back of its input (FuzzedDataProvider), in the order it
// takes them. The first one taken is the input's last byte; a number of several bytes lies
// least significant byte first.
class Tail {
public:
    Tail& Take(std::uint64_t value, std::size_t bytes = 1)
    {
        Bytes group;
        for (std::size_t i = 0; i < bytes; ++i)
            group.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        m_groups.insert(m_groups.begin(), group);
        return *this;
    }
    Bytes After(const Bytes& front) const
    {
        Bytes all = front;
        for (const Bytes& group : m_groups)
            all.insert(all.end(), group.begin(), group.end());
        return all;
    }

private:
    std::vector<Bytes> m_groups;
};

Bytes Frame(std::uint16_t kind, const Bytes& payload)
{
    Bytes frame(FrameHeader::Size);
    FrameHeader{static_cast<std::uint32_t>(payload.size()), kind}.Write(frame.data());
    return Join({frame, payload});
}

Bytes InternalFrame(const Tamsel::PacketPtr& message)
{
    FrameHeader::WriteKind(message->GetBuffer(), ePacketInternal);
    return Of(*message);
}

// The pieces of one split packet, `chunk` bytes each.
Bytes SplitFrames(std::uint32_t index, const Bytes& packet, std::size_t chunk)
{
    const auto total = static_cast<std::uint16_t>((packet.size() + chunk - 1) / chunk);
    Bytes frames;
    for (std::uint16_t number = 0; number < total; ++number) {
        Tamsel::Packet header(16);
        header << index << total << number;
        const auto start = packet.begin() + static_cast<std::ptrdiff_t>(number * chunk);
        const auto end = packet.begin() + static_cast<std::ptrdiff_t>(std::min(packet.size(), (number + 1) * chunk));
        const Bytes piece = Join({Of(header), Bytes(start, end)});
        const Bytes frame = Frame(ePacketAutoSplitLarge, piece);
        frames.insert(frames.end(), frame.begin(), frame.end());
    }
    return frames;
}

Bytes EncryptedFrame(const Bytes& payload)
{
    Bytes padded = payload;
    padded.resize(PaddedCipherLength(payload.size()));
    AesCbcEncryptInPlace(Fuzz::kSessionKey.data(), padded.data(), padded.size());
    return Frame(ePacketEncrypted, padded);
}

Bytes Counting(std::size_t n)
{
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return bytes;
}

// A session stream read whole (read size 0), with a handler that takes everything.
Bytes SessionInput(int link, const Bytes& stream)
{
    return Tail().Take(link).Take(0xFF).Take(0, 2).After(stream);
}

void SessionSeeds()
{
    const Bytes normal = Frame(ePacketNormal, Of("hello"));
    const Bytes several = Join({normal, Frame(ePacketBroadcast, Of("b")), Frame(7, Of("skipped")),
                                Frame(ePacketNormal, {})});
    const Bytes ping = InternalFrame(ProtocolNetworkInternal::MakePacket_RequestPing(123456));
    const Bytes pong = InternalFrame(ProtocolNetworkInternal::MakePacket_ResponsePong(123456));
    const Bytes split = SplitFrames(3, Frame(ePacketNormal, Counting(300)), 128);
    Write("session_stream", "plain-frames", SessionInput(0, Join({several, ping, pong})));
    Write("session_stream", "plain-split", SessionInput(0, Join({normal, split, normal})));
    Write("session_stream", "gateway-line",
          SessionInput(1, Join({Of("tgw_l7_forward\r\nHost: app.example:8116\r\n\r\n"), normal})));
    Write("session_stream", "encrypted-frames",
          SessionInput(2, Join({EncryptedFrame(Of("secret")), EncryptedFrame(Counting(40)),
                                ping, split})));
}

void NetworkInternalSeeds()
{
    auto payload = [](const Tamsel::PacketPtr& message) {
        return Bytes(message->GetBuffer() + FrameHeader::Size, message->GetBuffer() + message->GetSize());
    };
    // A made-up public key: any odd 1024-bit number serves as a modulus for encrypting.
    Tamsel::Packet modulus(128);
    for (int i = 0; i < 128; ++i)
        modulus << static_cast<std::uint8_t>(i == 0 ? 0xC3 : i == 127 ? 0x45 : i * 13);
    Tamsel::Packet exponent(2);
    exponent << std::uint8_t{0x03} << std::uint8_t{0xE9};
    Tamsel::Packet encryptedKey(128);
    encryptedKey.writeInto(Counting(128).data(), 128);

    const Bytes ping = payload(ProtocolNetworkInternal::MakePacket_RequestPing(42));
    const Bytes pong = payload(ProtocolNetworkInternal::MakePacket_ResponsePong(42));
    const Bytes unsupported = payload(ProtocolNetworkInternal::MakePacket_UnsupportedSymMethod());
    const Bytes publicKey = payload(ProtocolNetworkInternal::MakePacket_SendPublicKey(modulus, exponent, {"AES"}));
    const Bytes sessionKey =
        payload(ProtocolNetworkInternal::MakePacket_ResponseSessionKey(encryptedKey, "AES", {16}, {"CBC"}));
    Write("network_internal", "ping", Tail().Take(0).After(ping));
    Write("network_internal", "pong", Tail().Take(0).After(pong));
    Write("network_internal", "unsupported-method", Tail().Take(1).After(unsupported));
    Write("network_internal", "public-key", Tail().Take(1).After(publicKey));
    Write("network_internal", "session-key", Tail().Take(2).After(sessionKey));
}

void PacketSeeds()
{
    Tamsel::Packet nested(64);
    nested << std::int32_t{-7} << std::string_view("inner");
    nested.Skip(4);
    Tamsel::Packet packet(256);
    packet << std::uint8_t{1} << std::int16_t{-2} << std::uint32_t{3} << std::int64_t{-4} << 5.5f << 6.25 << true
           << std::string_view("text") << std::u16string_view(u"wide \u00E9") << nested << std::uint32_t{0};
    // Step bytes: the step is the byte modulo 16, a count the byte divided by 16.
    const Bytes steps = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 2, 7, 11, 9, 0x3C, 0x2D, 0x4E, 15};
    Tail tail;
    tail.Take(steps.size() - 1);
    for (const std::uint8_t step : steps)
        tail.Take(step);
    Write("packet_reader", "every-kind", tail.After(Of(packet)));
}

void TextCodecSeeds()
{
    Tamsel::Packet packet(64);
    packet << std::uint32_t{7} << std::string_view("seven");
    Write("text_codecs", "base64", Of(Tamsel::Base64Encode("Quillfern data", 14)));
    Write("text_codecs", "packet-base64", Of(packet.ToBase64()));
    Write("text_codecs", "packet-hex", Of(packet.ToHex()));
    Write("text_codecs", "quoted-printable", Of("a=3Db=0D=0A=e9=4"));
}

void CompressionSeeds()
{
    const std::string text = "Quillfern compresses its data files; Quillfern compresses its data files.";
    const auto* source = reinterpret_cast<const unsigned char*>(text.data());
    Bytes zlib(256);
    std::size_t zlibLength = zlib.size();
    Tamsel::Zlib_Compress(zlib.data(), zlibLength, source, text.size());
    zlib.resize(zlibLength);
    Bytes lzma(256);
    std::size_t lzmaLength = lzma.size();
    unsigned char properties[5];
    std::size_t propertiesSize = sizeof properties;
    Tamsel::Lzma_Compress(lzma.data(), lzmaLength, source, text.size(), properties, propertiesSize, 5, 1 << 16, 3, 0, 2,
                          32);
    lzma.resize(lzmaLength);
    Write("compression", "zlib", Tail().Take(0).Take(text.size(), 2).After(zlib));
    Write("compression", "lzma", Tail().Take(1).Take(text.size(), 2).After(Join({Bytes(properties, properties + 5), lzma})));
    Write("compression", "round-trip", Tail().Take(2).After(Of(text)));
}

void PackageSeeds()
{
    const fs::path folder = fs::temp_directory_path() / "quillfern-fuzz-seeds";
    fs::remove_all(folder);
    fs::create_directories(folder / "images");
    std::ofstream(folder / "readme.txt", std::ios::binary) << "Quillfern data\r\n";
    {
        Tamsel::DataOutStreamOS out;
        out.Open(Tamsel::String((folder / "images" / "table.dat").string()));
        out << Tamsel::String("name") << std::int32_t{42} << Tamsel::WString(u"wide") << 0.5;
        out.CloseChecked();
    }
    const fs::path package = folder.string() + ".pkg";
    Tamsel::PkgFile::Pack(Tamsel::String(folder.string() + "/"), Tamsel::String(package.string()), {}, {});
    std::ifstream in(package, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The pack time would change the seed on every run.
    std::fill(bytes.begin() + 20, bytes.begin() + 24, 0);
    Write("package", "two-entries", bytes);
    fs::remove_all(folder);
    fs::remove(package);
}

void ConfigurationSeeds()
{
    const std::string ini = "# Quillfern\r\n[Log]\r\nLogLevel = Debug\r\nRollingSize = 1024\r\nSkipExist = True\r\n\r\n"
                            "[Network]\r\nMaxPacketSize=16384\r\nRatio = 0.75\r\n[SelfConfig]\r\nSaveChanges = False\r\n";
    Write("ini_file", "sections", Of(ini));
    Write("ini_file", "byte-order-mark", Of("\xEF\xBB\xBF[Log]\nLogLevel = Info\n"));

    Platform::RegistryTree tree;
    tree.SetValue(Platform::HKEY_CURRENT_USER, "Software\\Orvane\\Quillfern", "SaveFile", std::string("default.coc"));
    tree.SetValue(Platform::HKEY_CURRENT_USER, "Software\\Orvane\\Quillfern", "COCClient", std::uint32_t{3});
    tree.SetValue(Platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Emulator", "InstallDir", std::string("C:\\a \"b\"\r\n"));
    Write("registry_text", "two-hives", Of(Platform::FormatRegistryText(tree)));

    Ravelin::SCOCSettings settings;
    Ravelin::ResetSettings(settings);
    settings.version = Ravelin::kSettingsRecordVersion;
    Write("settings_file", "standard", Of(Ravelin::BuildSettingsFile(settings)));
    // A file with a few fields of each kind: the header around a body written by hand.
    const std::string body = R"({"SCOCSettings":{"autoGather":true,"randomWaitSeconds":7,"training":{"SSetting_Training":)"
                             R"({"trainingInfoes":{"mapMillitryTrainingInfo":[{"first":2,"second":{"SMillitryTrainingInfo":)"
                             R"({"mType":1}}}]}}},"upgrade":{"SSetting_upgrade":{"upgradeWallLevel":5}}}})";
    std::string file = Ravelin::BuildSettingsFile(Ravelin::SCOCSettings{}).substr(0, Ravelin::kSettingsHeaderBytes);
    const auto length = static_cast<std::uint32_t>(body.size());
    for (int i = 0; i < 4; ++i)
        file[68 + i] = static_cast<char>(length >> (8 * i));
    Write("settings_file", "few-fields", Of(file + body));
}

void HttpSeeds()
{
    // Side: 1 server (requests), 0 client (responses).
    auto input = [](bool server, std::string_view stream) { return Tail().Take(server).Take(0xFF).Take(0, 2).After(Of(stream)); };
    Write("http_message", "requests",
          input(true, "POST /a HTTP/1.1\r\nContent-Length: 3\r\n\r\nabcGET /x%20y?q=1 HTTP/1.1\r\nHost: h\r\n\r\n"
                      "OPTIONS * HTTP/1.1\r\n\r\n"));
    Write("http_message", "response", input(false, "HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nno"));
    Write("http_message", "bare-line-feeds", input(false, "HTTP/1.0 200 OK\nContent-Length: 1\n\nx"));

    Write("url", "full", Of("http://user:pw@host.example:8080/path/a%20b?x=1&y=%E9#frag"));
    Write("url", "headers", Of("Host: a\r\nContent-Length: 3\r\nbroken line"));
    Write("ipv4_validator", "list", Of("10.0.0.1;192.168.1.1-192.168.1.20 127.0.0.1\n192.168.1.5"));
}

void TextSeeds()
{
    // Pattern, the end of the pattern (a backslash and another character), text, ignore-case flag.
    Write("wildcard_match", "set-and-star", Tail().Take(1).After(Of("data/*/[a-c^]?.P[!n]G\\;data/images/b1.png")));
    Write("wildcard_match", "escapes", Tail().Take(0).After(Of("a\\\\\\\\*[\\\\]]\\;a\\*]]")));
    Write("utf8_text", "mixed", Of("h\xC3\xA9llo \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 \xC3"));
}

void SceneSeeds()
{
    cv::Mat colour(6, 5, CV_8UC3);
    cv::randu(colour, 0, 255);
    cv::Mat grey(4, 4, CV_8UC1, cv::Scalar(128));
    cv::Mat alpha(3, 3, CV_8UC4, cv::Scalar(10, 20, 30, 40));
    std::vector<unsigned char> png, bmp, jpeg;
    cv::imencode(".png", alpha, png);
    cv::imencode(".bmp", grey, bmp);
    cv::imencode(".jpg", colour, jpeg);
    Write("game_scene", "png", Tail().Take(1).After(Bytes(png.begin(), png.end())));
    Write("game_scene", "bmp", Tail().Take(1).After(Bytes(bmp.begin(), bmp.end())));
    Write("game_scene", "jpeg", Tail().Take(0).After(Bytes(jpeg.begin(), jpeg.end())));
    // A 5 x 3 frame of 24 bits: rows of 15 bytes padded to 16. Signed numbers are taken as their
    // offset from the type's minimum.
    Write("game_scene", "raw-frame",
          Tail().Take(2).Take(0x8000 + 5, 2).Take(0x8000 + 3, 2).Take(24).Take(0).After(Counting(48)));
}

// A server message after its frame header: the id, then the fields in their byte forms.
template <class... Fields>
Bytes ServerMessage(ProtocolGameServer::EMessageId id, const Fields&... fields)
{
    Tamsel::Packet packet(1024, true);
    packet << static_cast<std::uint32_t>(id);
    auto put = [&packet](const auto& field) {
        using T = std::remove_cvref_t<decltype(field)>;
        if constexpr (std::is_arithmetic_v<T>)
            packet << field;
        else if constexpr (std::is_same_v<T, Tamsel::String>)
            packet << std::string_view(field);
        else
            ProtocolGameServer::ToPacket(packet, field);
    };
    (put(fields), ...);
    return Of(packet);
}

void ServerMessageSeeds()
{
    using namespace ProtocolGameServer;
    namespace Sample = ProtocolGameServer::Testing;
    const StringMap extras = {{"notice", "welcome"}, {"level", "3"}};
    Write("server_messages", "operation-result",
          ServerMessage(eOperationResult, std::int32_t{7}, true, Tamsel::String("done")));
    Write("server_messages", "login-ok",
          ServerMessage(eRegisterOrLoginOK, true, Sample::SampleAccount(), extras, Tamsel::String("table")));
    Write("server_messages", "history",
          ServerMessage(eResponseOperationHistory,
                        Ravelin::OperationHistoryList{Sample::SampleHistory(1), Sample::SampleHistory(2)}));
    Write("server_messages", "drop-scheme",
          ServerMessage(eResponseDropScheme, ToBase64Text(Sample::SampleDropSchemeResponse())));
    Write("server_messages", "market-items",
          ServerMessage(eMarketItemsList, Ravelin::UploadedSettingInfoList{Sample::SampleSettingInfo(1)}));
    Write("server_messages", "billboard",
          ServerMessage(eBillboardItemsList, Ravelin::BillboardItemList{Sample::SampleBillboardItem(1)}));
    Write("server_messages", "inventory-data", ServerMessage(eInventoryDataDownloaded, Sample::SampleSettingData()));
    Write("server_messages", "ping", ServerMessage(ePing));
}

void UIPacketSeeds()
{
    using Window = ProtocolUILogic_Client;
    namespace Sample = ProtocolGameServer::Testing;
    auto toWindow = [](const Tamsel::PacketPtr& packet) { return Tail().Take(1).After(Of(*packet)); };
    Tamsel::Packet history(1024, true);
    ProtocolGameServer::ToPacket(history, Ravelin::OperationHistoryList{Sample::SampleHistory(1)});
    Tamsel::Packet settings(1024, true);
    ProtocolGameServer::ToPacket(settings, Sample::SampleSettingData());
    UIStatsRecord stats;
    stats.searchCount = 12;
    stats.lootGold = 1'000'000'000'000;
    Write("ui_packets", "log-message", toWindow(Window::MakePacket_LogMessage("Logic", 512, "Searching")));
    Write("ui_packets", "stats", toWindow(Window::MakePacket_StatsUpdated(stats)));
    Write("ui_packets", "history", toWindow(Window::MakePacket_ResponseOperationHistory(history)));
    Write("ui_packets", "settings", toWindow(Window::MakePacket_InventoryDataDownloaded(settings)));
    Write("ui_packets", "feature",
          Tail().Take(0).After(Of(*ProtocolUILogic_Server::MakePacket_FeatureSwitchedOn(ProtocolUILogic_Server::eFeatureBoost))));
    Write("ui_packets", "reset-stats", Tail().Take(0).After(Of(*ProtocolUILogic_Server::MakePacket_ResetStats())));
}

void WindowWireSeeds()
{
    Platform::WindowInfo info;
    info.title = u"BlueStacks App Player";
    info.className = u"BlueStacksApp";
    info.rect = {100, 100, 900, 800};
    info.clientOffset = {0, 34};
    info.clientWidth = 800;
    info.clientHeight = 666;
    const auto request = [](Platform::WindowOp op, std::initializer_list<std::int32_t> args, std::uint32_t message = 0,
                            Platform::WPARAM wParam = 0, Platform::LPARAM lParam = 0) {
        Platform::WindowRequest r;
        r.op = op;
        r.window = Platform::WindowHandle(0x100001);
        r.message = message;
        r.wParam = wParam;
        r.lParam = lParam;
        std::copy(args.begin(), args.end(), r.args);
        return Of(Platform::WindowWire::EncodeRequest(r));
    };
    const Bytes requests = Join({
        request(Platform::WindowOp::eDescribe, {}),
        request(Platform::WindowOp::ePost, {}, Platform::WM_LBUTTONDOWN, Platform::MK_LBUTTON, Platform::MakePointLParam(400, 300)),
        request(Platform::WindowOp::eShow, {Platform::SW_MINIMIZE}),
        request(Platform::WindowOp::eSetStyle, {static_cast<std::int32_t>(Platform::WS_OVERLAPPEDWINDOW)}),
        request(Platform::WindowOp::eMove, {-795, -670, 800, 700}, 1),
        request(Platform::WindowOp::eSetForeground, {}, 0, 7),
        request(Platform::WindowOp::eBringToTop, {}),
    });
    Write("window_wire", "reply-and-requests", Join({Of(Platform::WindowWire::EncodeReply(true, info)), requests}));
    Write("window_wire", "requests-only", Join({Bytes(Platform::WindowWire::kReplyFixedSize), requests}));
}

Bytes HookMessage(EHookMessage type, const std::function<void(Tamsel::Packet&)>& fields = {})
{
    Tamsel::Packet message = HookChannel::Begin(type);
    if (fields)
        fields(message);
    const std::uint32_t count = message.GetSize() - 4;
    message.WriteAt(&count, sizeof(count), 0);
    return Of(message);
}

void HookSeeds()
{
    // Each stream in one read.
    const auto wholeStream = [](const Bytes& stream) { return Tail().Take(2 * kHookMessageMaxBytes - 1, 2).After(stream); };
    Write("hook_messages", "from-emulator-side",
          wholeStream(Join({HookMessage(eHookHello, [](Tamsel::Packet& m) { m << kHookChannelVersion << std::uint32_t{4242}; }),
                            HookMessage(eHookScreenshotDone, [](Tamsel::Packet& m) { m << true << std::int32_t{0}; }),
                            HookMessage(eHookHeartBeatAnswer),
                            HookMessage(eHookRecordDone, [](Tamsel::Packet& m) { m << std::int32_t{1} << std::int32_t{2}; }),
                            HookMessage(eHookInstallDone, [](Tamsel::Packet& m) { m << true; })})));
    Write("hook_messages", "to-emulator-side",
          wholeStream(Join({HookMessage(eHookInstall,
                                        [](Tamsel::Packet& m) {
                                            m << true << std::uint32_t{77} << std::uint64_t{0x100001}
                                              << std::string_view(kHookServerName);
                                        }),
                            HookMessage(eHookTakeScreenshot, [](Tamsel::Packet& m) { m << std::int32_t{0} << false; }),
                            HookMessage(eHookHeartBeat), HookMessage(eHookUninstall)})));

    // A block with a small frame, and one too small for the header; header fields from the back.
    const auto block = [](std::size_t blockSize, const SHookFrameHeader& header, const Bytes& pixels) {
        return Tail()
            .Take(blockSize, 2)
            .Take(static_cast<std::uint32_t>(header.width), 4)
            .Take(static_cast<std::uint32_t>(header.height), 4)
            .Take(static_cast<std::uint32_t>(header.bitsPerPixel), 4)
            .Take(static_cast<std::uint32_t>(header.size), 4)
            .After(pixels);
    };
    Write("hook_frame", "small-frame", block(16 + 32, {4, 2, 32, 32}, Counting(32)));
    Write("hook_frame", "block-shorter-than-header", block(8, {800, 666, 32, 800 * 666 * 4}, Counting(16)));
}

} // namespace

void DataTableSeeds()
{
    // One entry of each map, laid out as the data generator writes the table.
    Write("data_table", "one-of-each",
          Of(R"({"SDataTable":{"height":600,"version":"1","width":800,)"
             R"("matchSubSceneInfoes":{"mapMatchSubSceneInfo":[{"first":"Attack","second":{"SSubSceneInfo":)"
             R"({"bottom":548,"count":1,"degree":0.95,"filePath":"scene/Attack.png","key":"Attack","left":12,)"
             R"("locale":true,"method":5,"offsetX":0,"offsetY":-4,"pieceMatch":false,"right":124,"top":492,"xmas":false}}}]},)"
             R"("recogSubSceneInfoes":{"mapRecogSubAreaInfo":[{"first":"gold","second":{"SRecogSubSceneInfo":)"
             R"({"bottom":40,"contrast":1.5,"equalize":false,"inverse":true,"key":"gold","left":600,"noise":10,)"
             R"("resize":2.0,"right":760,"threshold":220,"top":10}}}]},)"
             R"("soundInfoes":{"mapSoundInfo":[{"first":"alert","second":{"SSoundInfo":)"
             R"({"filePath":"sound/alert.wav","key":"alert","locale":false}}}]}}})"));
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <corpus folder>\n";
        return 2;
    }
    g_root = argv[1];
    cv::theRNG().state = 1;
    SessionSeeds();
    NetworkInternalSeeds();
    PacketSeeds();
    TextCodecSeeds();
    CompressionSeeds();
    PackageSeeds();
    ConfigurationSeeds();
    HttpSeeds();
    TextSeeds();
    SceneSeeds();
    DataTableSeeds();
    ServerMessageSeeds();
    UIPacketSeeds();
    WindowWireSeeds();
    HookSeeds();
    return 0;
}
