#pragma once

#include <Poco/Exception.h>

#include <string>

namespace Tamsel {

// Receives the message of every engine exception as it is constructed (the log system installs
// one that writes it to the default log at Error level). Null removes the hook.
using ExceptionLogHook = void (*)(const std::string& message);
void SetExceptionLogHook(ExceptionLogHook hook);

// Root of the engine's exceptions: a Poco exception (catchable as Poco::Exception) that reports its
// message to the exception log hook once, when it is constructed; copies do not report again.
class Exception : public Poco::Exception {
public:
    explicit Exception(int code = 0);
    explicit Exception(const std::string& message, int code = 0);
    Exception(const std::string& message, const std::string& argument, int code = 0);
    Exception(const std::string& message, const Poco::Exception& nested, int code = 0);
    Exception(const Exception& other);
    ~Exception() noexcept override;
    Exception& operator=(const Exception& other);

    const char* name() const noexcept override;
    const char* className() const noexcept override;
    Poco::Exception* clone() const override;
    void rethrow() const override;

private:
    void _Report() const;
};

// The engine's exception families, in Poco's hierarchy: (class, base, display name).
#define TAMSEL_EXCEPTION_LIST(X)                                                  \
    X(LogicException, Exception, "Logic exception")                               \
    X(AssertionViolationException, LogicException, "Assertion violation")         \
    X(NullPointerException, LogicException, "Null pointer")                       \
    X(NullValueException, LogicException, "Null value")                           \
    X(BugcheckException, LogicException, "Bugcheck")                              \
    X(InvalidArgumentException, LogicException, "Invalid argument")               \
    X(NotImplementedException, LogicException, "Not implemented")                 \
    X(RangeException, LogicException, "Out of range")                             \
    X(IllegalStateException, LogicException, "Illegal state")                     \
    X(InvalidAccessException, LogicException, "Invalid access")                   \
    X(RuntimeException, Exception, "Runtime exception")                           \
    X(NotFoundException, RuntimeException, "Not found")                           \
    X(ExistsException, RuntimeException, "Exists")                                \
    X(TimeoutException, RuntimeException, "Timeout")                              \
    X(SystemException, RuntimeException, "System exception")                      \
    X(NoPermissionException, RuntimeException, "No permission")                   \
    X(OutOfMemoryException, RuntimeException, "Out of memory")                    \
    X(BadCastException, RuntimeException, "Bad cast exception")                   \
    X(DataException, RuntimeException, "Data error")                              \
    X(DataFormatException, DataException, "Bad data format")                      \
    X(SyntaxException, DataException, "Syntax error")                             \
    X(CircularReferenceException, DataException, "Circular reference")            \
    X(PathSyntaxException, SyntaxException, "Bad path syntax")                    \
    X(IOException, RuntimeException, "I/O error")                                 \
    X(ProtocolException, IOException, "Protocol error")                           \
    X(FileException, IOException, "File access error")                            \
    X(FileExistsException, FileException, "File exists")                          \
    X(FileNotFoundException, FileException, "File not found")                     \
    X(PathNotFoundException, FileException, "Path not found")                     \
    X(FileReadOnlyException, FileException, "File is read-only")                  \
    X(FileAccessDeniedException, FileException, "Access to file denied")          \
    X(CreateFileException, FileException, "Cannot create file")                   \
    X(OpenFileException, FileException, "Cannot open file")                       \
    X(WriteFileException, FileException, "Cannot write file")                     \
    X(ReadFileException, FileException, "Cannot read file")                       \
    X(DirectoryNotEmptyException, FileException, "Directory not empty")           \
    X(ApplicationException, Exception, "Application exception")

#define TAMSEL_DECLARE_EXCEPTION(CLS, BASE, NAME)                                 \
    class CLS : public BASE {                                                     \
    public:                                                                       \
        using BASE::BASE;                                                         \
        CLS(const CLS&) = default;                                                \
        CLS& operator=(const CLS&) = default;                                     \
        const char* name() const noexcept override { return NAME; }               \
        const char* className() const noexcept override { return "Tamsel::" #CLS; } \
        Poco::Exception* clone() const override { return new CLS(*this); }        \
        void rethrow() const override { throw *this; }                            \
    };

TAMSEL_EXCEPTION_LIST(TAMSEL_DECLARE_EXCEPTION)

#undef TAMSEL_DECLARE_EXCEPTION

} // namespace Tamsel
