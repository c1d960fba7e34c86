#pragma once

#include "engine/config/IConfig.h"

#include <map>
#include <string>

namespace Tamsel::Testing {

// A configuration held in a map; missing keys leave the caller's default.
class MapConfig : public IConfig {
public:
    std::map<std::string, std::string> values; // "Section.Key" -> text

    bool GetBool(const char* section, const char* key, bool& out) override
    {
        const std::string* text = _Find(section, key);
        if (text)
            out = *text == "true";
        return text != nullptr;
    }
    bool GetInt(const char* section, const char* key, std::int32_t& out) override
    {
        const std::string* text = _Find(section, key);
        if (text)
            out = std::stoi(*text);
        return text != nullptr;
    }
    bool GetFloat(const char*, const char*, float&) override { return false; }
    bool GetString(const char* section, const char* key, String& out) override
    {
        const std::string* text = _Find(section, key);
        if (text)
            out = *text;
        return text != nullptr;
    }
    void SetBool(const char*, const char*, bool) override {}
    void SetInt(const char*, const char*, std::int32_t) override {}
    void SetFloat(const char*, const char*, float) override {}
    void SetString(const char*, const char*, const String&) override {}
    bool Load(const char*) override { return true; }
    void Save() override {}

private:
    const std::string* _Find(const char* section, const char* key) const
    {
        const auto it = values.find(std::string(section) + "." + key);
        return it == values.end() ? nullptr : &it->second;
    }
};

} // namespace Tamsel::Testing
