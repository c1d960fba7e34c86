#pragma once

#include "assistant/robot/BSManager.h"
#include "assistant/robot/Robot.h"
#include "assistant/session/GameNetwork.h"
#include "assistant/settings/ApplicationServices.h"
#include "engine/config/FileConfig.h"
#include "engine/io/PkgFileSystem.h"
#include "engine/log/LogManager.h"

#include <atomic>
#include <memory>

// The process-wide services that the application's start-up makes and its exit takes down, beside
// the settings and data services of the base: the configuration, the data package, the log system,
// the emulator manager, the robot and the network. Reached as the ApplicationServices singleton.
class QuillfernServices final : public ApplicationServices {
public:
    QuillfernServices() = default;
    // Release, when the application has not.
    ~QuillfernServices() override;
    QuillfernServices(const QuillfernServices&) = delete;
    QuillfernServices& operator=(const QuillfernServices&) = delete;

    // The robot's network update and the game-server connect, until the exit begins.
    void UpdateNetwork() override;
    bool ConnectGameServer(std::int32_t serverIndex) override;

    // Takes down what start-up made, in this order: the robot's thread ends first, so that no pass
    // is inside the network, the session or the robot's sends while they go; then the network
    // stops (every link closes, its threads end) and the session manager and the engine are
    // deleted; then the robot, the emulator manager and, last, the log manager. Sets `exiting`.
    // What was never made is skipped; a second call does nothing. An emulator whose window hangs
    // holds none of it long: the robot's thread is released from its window call, a restart of the
    // emulator under way stops waiting for its quit, and each call that gives the window back has
    // a short limit of its own.
    void Release();

    // Set once the exit has begun; the robot thread reads it in every pass.
    std::atomic<bool> exiting{false};

    Tamsel::FileConfig configFile;
    Tamsel::PkgFileSystem packageFileSystem;
    std::unique_ptr<Tamsel::LogManager> logManager;
    std::unique_ptr<BSManager> emulator;
    std::unique_ptr<Robot> robot;
    GameNetwork network;
};
