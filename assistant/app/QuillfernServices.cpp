#include "assistant/app/QuillfernServices.h"

#include "engine/io/FileManager.h"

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
    if (robot)
        robot->EndThread();
    network.OnExit();
    robot.reset();
    // The package goes with this object: data files come from the disk again.
    Tamsel::FileManager& files = Tamsel::FileManager::GetInstance();
    if (&files.GetFileSystem() == &packageFileSystem)
        files.SetFileSystem(nullptr);
    emulator.reset();
    // Last: whatever goes before it may still log.
    logManager.reset();
}
