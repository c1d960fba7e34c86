#include "assistant/app/QuillfernServices.h"

#include "engine/io/FileManager.h"
#include "platform/window/WindowCallLimit.h"

#include <chrono>

namespace {

// How long each of the end's own calls on the emulator's window (the robot gives it back: shows
// it, then reads its style and gives back its boxes) may wait: an emulator that hangs must not keep
// a closed program running, and a busy one that made a show late still answers the read after it.
constexpr std::chrono::milliseconds kEndWindowCallLimit{1000};

} // namespace

QuillfernServices::~QuillfernServices()
{
    Release();
}

void QuillfernServices::UpdateNetwork()
{
    if (!exiting)
        network.UpdateNetwork();
}

bool QuillfernServices::ConnectGameServer(std::int32_t serverIndex)
{
    return !exiting && network.ConnectGameServer(serverIndex);
}

void QuillfernServices::Release()
{
    exiting = true;
    if (robot) {
        robot->EndThread();
        // Told of the end, a restart of the emulator the main window asked for stops waiting.
        robot->JoinBackgroundRestart();
    }
    network.OnExit();
    {
        const Platform::ScopedWindowCallLimit windowCalls(Platform::WindowCallLimit::EachCall{kEndWindowCallLimit});
        robot.reset();
    }
    // The package goes with this object: data files come from the disk again.
    Tamsel::FileManager& files = Tamsel::FileManager::GetInstance();
    if (&files.GetFileSystem() == &packageFileSystem)
        files.SetFileSystem(nullptr);
    emulator.reset();
    // Last: whatever goes before it may still log.
    logManager.reset();
}
