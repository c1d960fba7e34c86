#pragma once

#include "assistant/robot/Robot.h"
#include "assistant/settings/ApplicationServices.h"
#include "engine/io/FileManager.h"
#include "platform/hook/FakeHookEmulator.h"

#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

// A robot without its thread over the generated data folder (QUILLFERN_DATA_DIR), for the
// benchmarks; the data root the process had is put back when it goes.
class BenchRobot {
public:
    BenchRobot(const std::string& name, const std::function<void(SRobotSetup&)>& adjust)
        : m_files(Tamsel::FileManager::GetInstance().GetOSFileSystem()), m_previousRoot(m_files.GetRootPath())
    {
        m_files.SetRootPath(QUILLFERN_DATA_DIR);
        SRobotSetup setup;
        setup.hookName = (name + std::to_string(::getpid())).c_str();
        setup.makeHookTransport = [] { return std::make_unique<FakeHookEmulator>(); };
        setup.startThread = false;
        adjust(setup);
        m_robot = std::make_unique<Robot>(std::move(setup));
        m_ready = m_robot->Create() && !m_robot->subScenes.empty();
    }
    ~BenchRobot()
    {
        m_robot.reset();
        m_files.SetRootPath(m_previousRoot);
    }
    BenchRobot(const BenchRobot&) = delete;
    BenchRobot& operator=(const BenchRobot&) = delete;

    // Whether the robot and its data table were set up.
    bool Ready() const { return m_ready; }
    Robot& operator*() const { return *m_robot; }
    Robot* operator->() const { return m_robot.get(); }

private:
    ApplicationServices m_app;
    Tamsel::OSFileSystem& m_files;
    Tamsel::String m_previousRoot;
    std::unique_ptr<Robot> m_robot;
    bool m_ready = false;
};
