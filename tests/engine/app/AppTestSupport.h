#pragma once

// An application on the base whose hooks and network engines a test chooses, and an engine that
// records what the base asks of it.

#include "engine/app/BaseApp.h"
#include "network/INetwork.h"
#include "network/ServiceInfo.h"

#include <atomic>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace Tamsel::Testing {

class RecordingNetwork : public Network::INetwork {
public:
    explicit RecordingNetwork(std::vector<std::string>* deletions = nullptr) : m_deletions(deletions) {}
    ~RecordingNetwork() override
    {
        if (m_deletions)
            m_deletions->push_back("deleted");
    }

    std::vector<std::string> calls;
    std::vector<Network::ServiceInfoBase> services;
    std::vector<std::string> workers;
    std::int32_t initializeResult = 0;
    std::int32_t addResult = 0;
    std::int32_t startResult = 0;

    std::int32_t GetEngineType() override { return 1; }
    std::int32_t Initialize(Network::ILinkEventHandlerManager*, std::int32_t threads, std::int32_t concurrency) override
    {
        calls.push_back("Initialize(" + std::to_string(threads) + "," + std::to_string(concurrency) + ")");
        return initializeResult;
    }
    std::int32_t Initialize(Network::ILinkEventHandlerManager*, const Vector<String>& names) override
    {
        calls.push_back("Initialize(workers)");
        for (const String& name : names)
            workers.emplace_back(name);
        return initializeResult;
    }
    std::int32_t AddServiceInfo(const Network::ServiceInfoBase& description) override
    {
        calls.push_back("AddServiceInfo(" + std::string(description.Name) + ")");
        services.push_back(description);
        return addResult;
    }
    Network::ServiceInfo* GetServiceInfo(const String&) override { return nullptr; }
    std::int32_t Start() override { return 0; }
    std::int32_t RunBlocked() override { return 0; }
    std::int32_t RunOnce(std::int32_t) override { return 0; }
    void SendStop() override {}
    void Wait() override {}
    Network::IEventHandler* RegisterSignal(std::int32_t) override { return nullptr; }
    std::int32_t UnRegisterSignal(Network::IEventHandler*) override { return 0; }
    Network::IEventHandler* RegisterTimer(std::int32_t, bool) override { return nullptr; }
    std::int32_t UnRegisterTimer(Network::IEventHandler*) override { return 0; }
    std::int32_t Add_TCP_Acceptor(const String& name, std::int32_t backlog) override
    {
        return _Started("Add_TCP_Acceptor", name, backlog);
    }
    std::int32_t TCP_Connect(const String& name, std::int32_t timeout) override
    {
        return _Started("TCP_Connect", name, timeout);
    }
    std::int32_t Add_UDP_Listener(const String& name, std::int32_t receives) override
    {
        return _Started("Add_UDP_Listener", name, receives);
    }
    std::int32_t UDP_Connect(const String& name, std::int32_t timeout) override
    {
        return _Started("UDP_Connect", name, timeout);
    }

private:
    std::int32_t _Started(const char* operation, const String& name, std::int32_t number)
    {
        calls.push_back(std::string(operation) + "(" + std::string(name) + "," + std::to_string(number) + ")");
        return startResult;
    }

    std::vector<std::string>* m_deletions;
};

// The name every test application of this process shares (it names the instance counter).
inline std::string TestAppName()
{
    return "QuillfernTestApp" + std::to_string(::getpid());
}

class TestApp : public BaseApp {
public:
    // The words follow the program name "/opt/quillfern/test-app".
    explicit TestApp(const std::vector<const char*>& words = {}, const std::string& name = TestAppName())
        : TestApp(_CommandLine(words), name, 0)
    {
    }

    std::function<void()> onStart = [] {};
    std::function<void(std::int32_t)> onUpdate = [](std::int32_t) {};
    std::atomic<int> starts{0};
    std::atomic<int> stops{0};
    // Engines handed out by CreateNetworkEngine, in order; the frameworks asked for.
    std::deque<Network::INetwork*> engines;
    std::vector<std::string> frameworks;
    bool useBaseFactory = false;

    void OnStart() override
    {
        ++starts;
        onStart();
    }
    void OnUpdate(std::int32_t elapsed) override { onUpdate(elapsed); }
    void OnStop() override { ++stops; }

protected:
    Network::INetwork* CreateNetworkEngine(const String& framework) override
    {
        frameworks.emplace_back(framework);
        if (useBaseFactory)
            return BaseApp::CreateNetworkEngine(framework);
        if (engines.empty())
            return nullptr;
        Network::INetwork* engine = engines.front();
        engines.pop_front();
        return engine;
    }

private:
    TestApp(std::vector<const char*> argv, const std::string& name, int)
        : BaseApp(name.c_str(), "Quillfern test application", "Runs in the engine's tests",
                  static_cast<int>(argv.size()), argv.data())
    {
    }
    static std::vector<const char*> _CommandLine(const std::vector<const char*>& words)
    {
        std::vector<const char*> argv{"/opt/quillfern/test-app"};
        argv.insert(argv.end(), words.begin(), words.end());
        return argv;
    }
};

} // namespace Tamsel::Testing
