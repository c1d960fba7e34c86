#include "network/posix/CompletionPortError.h"

#include <cerrno>

namespace Network {

EIoError IoErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return EIoError::eSuccess;
    case ECANCELED:
        return EIoError::eAborted;
    case ECONNREFUSED:
        return EIoError::eConnectionRefused;
    case ECONNRESET:
    case EPIPE:
    case ENOTCONN:
        return EIoError::eConnectionReset;
    case ECONNABORTED:
        return EIoError::eConnectionAborted;
    case ETIMEDOUT:
        return EIoError::eTimedOut;
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ENETDOWN:
    case EHOSTDOWN:
        return EIoError::eUnreachable;
    case EMSGSIZE:
        return EIoError::eMessageTooLong;
    case ENOMEM:
    case ENOBUFS:
    case EMFILE:
    case ENFILE:
        return EIoError::eNoResources;
    case EBADF:
    case ENOTSOCK:
    case EINVAL:
    case EOPNOTSUPP:
    case EAFNOSUPPORT:
    case EDESTADDRREQ:
        return EIoError::eInvalidSocket;
    default:
        return EIoError::eOther;
    }
}

const char* IoErrorText(EIoError error)
{
    switch (error) {
    case EIoError::eSuccess:
        return "success";
    case EIoError::eAborted:
        return "aborted";
    case EIoError::eConnectionRefused:
        return "connection refused";
    case EIoError::eConnectionReset:
        return "connection reset";
    case EIoError::eConnectionAborted:
        return "connection aborted";
    case EIoError::eTimedOut:
        return "timed out";
    case EIoError::eUnreachable:
        return "unreachable";
    case EIoError::eMessageTooLong:
        return "message too long";
    case EIoError::eNoResources:
        return "no resources";
    case EIoError::eInvalidSocket:
        return "invalid socket";
    case EIoError::eOther:
        break;
    }
    return "other error";
}

} // namespace Network
