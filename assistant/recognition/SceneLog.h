#pragma once

#include "engine/log/Logging.h"

#include <exception>
#include <string>
#include <string_view>

// Lines written on behalf of another operation (shared checks of the matching methods) carry that
// operation's name, so they go through this form with an explicit function name.
#define SCENE_LOG_AS(function, level, msg)                                                         \
    do {                                                                                           \
        ::Tamsel::ILog* sceneLog_ = ::Tamsel::FindDefaultLog();                                    \
        const ::std::int32_t sceneLevel_ = (level);                                                \
        if (sceneLog_ && sceneLog_->IsLevelEnabled(sceneLevel_)) {                                 \
            ::std::ostringstream sceneText_;                                                       \
            sceneText_ << msg;                                                                     \
            sceneLog_->Log(sceneLevel_, __FILE__, __LINE__, (function), sceneText_.view());        \
        }                                                                                          \
    } while (false)

// The lines whose wording is fixed with printf conversions ("%f", "%d") go through the log's own
// printf form.
#define SCENE_LOGF_AS(function, level, ...)                                                        \
    do {                                                                                           \
        ::Tamsel::ILog* sceneLog_ = ::Tamsel::FindDefaultLog();                                    \
        const ::std::int32_t sceneLevel_ = (level);                                                \
        if (sceneLog_ && sceneLog_->IsLevelEnabled(sceneLevel_))                                   \
            sceneLog_->LogFormat(sceneLevel_, __FILE__, __LINE__, ::std::string(function).c_str(), \
                                 __VA_ARGS__);                                                     \
    } while (false)

#define SCENE_LOGF(level, ...) SCENE_LOGF_AS(TAMSEL_FUNCTION, level, __VA_ARGS__)

namespace SceneLog {

// Runs one step that calls into OpenCV; an exception it throws (an image or parameter OpenCV
// refuses, memory) is logged as an Error under the given operation and never reaches the caller's
// thread. False when the step threw.
template <class Step>
bool Guarded(std::string_view function, Step&& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        SCENE_LOG_AS(function, ::Tamsel::LOG_LEVEL_ERROR, "OpenCV error: " << e.what());
    }
    return false;
}

} // namespace SceneLog
