#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Records, while it lives, the steps that put files on disk as the process asks the system for them:
// "fsync NAME" for each file or folder synced, "rename FROM TO" for each rename, once the system
// has done it. The calls go to the system as always (this test binary's own fsync, rename and
// renameat2 stand in front of the C library's). Names within `folder` are given relative to it, and
// a temporary file's number is left out ("x.tmp"). One recording at a time.
class FileStepRecording {
public:
    explicit FileStepRecording(const std::filesystem::path& folder);
    ~FileStepRecording();
    FileStepRecording(const FileStepRecording&) = delete;
    FileStepRecording& operator=(const FileStepRecording&) = delete;

    std::vector<std::string> Steps() const;
};
