#pragma once

#include "engine/core/STLAllocator.h"

#include <cstdint>

namespace Tamsel {

// Typed access to a configuration by section and key. A getter that finds nothing returns false
// and leaves the caller's value untouched, so callers set their defaults before asking.
class IConfig {
public:
    virtual ~IConfig() = default;

    virtual bool GetBool(const char* section, const char* key, bool& out) = 0;
    virtual bool GetInt(const char* section, const char* key, std::int32_t& out) = 0;
    virtual bool GetFloat(const char* section, const char* key, float& out) = 0;
    virtual bool GetString(const char* section, const char* key, String& out) = 0;

    virtual void SetBool(const char* section, const char* key, bool value) = 0;
    virtual void SetInt(const char* section, const char* key, std::int32_t value) = 0;
    virtual void SetFloat(const char* section, const char* key, float value) = 0;
    virtual void SetString(const char* section, const char* key, const String& value) = 0;

    virtual bool Load(const char* fileName) = 0;
    virtual void Save() = 0;
};

} // namespace Tamsel
