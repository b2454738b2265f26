/*
 * Maps the opaque HINTERNET values to shared objects of three kinds: sessions, connections and
 * requests. A HINTERNET is the address of its own object; add stores the owning shared_ptr under
 * it, and lookUp finds it, checks its kind and casts it, setting the thread's error when either
 * step fails. A connection holds its session and a request its connection through shared_ptr, so a
 * parent lives on while a child exists even after the parent's handle is removed. A request's
 * mutex lets one send or read run at a time.
 */
#pragma once

#include "platform/linux/wininet_common.h"
#include "platform/linux/wininet_proxy.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

// What each kind of handle holds, and the table that maps the opaque
// HINTERNET values to them.
namespace brisma::platform::wininet::detail {

enum class HandleKind
{
    Internet,
    Connection,
    Request
};

struct HandleBase
{
    explicit HandleBase(HandleKind handleKind) : kind(handleKind) {}
    virtual ~HandleBase() = default;
    const HandleKind kind;
};

struct Session final : HandleBase
{
    Session() : HandleBase(HandleKind::Internet) {}
    std::string agent;
    ProxyConfig proxy;
};

struct Connection final : HandleBase
{
    Connection() : HandleBase(HandleKind::Connection) {}
    std::shared_ptr<const Session> session;
    std::string server;
    INTERNET_PORT port = INTERNET_INVALID_PORT_NUMBER;
};

// What a sent request brought back.
struct Response
{
    std::string headerBlock; // the final response's, when it was kept
    // Counted even when the block itself was dropped for being too long.
    std::size_t headerBlockSize = 0;
    bool headerBlockKept = true;
    bool headerBlockComplete = false;
    int statusCode = 0;
    std::optional<std::uint64_t> contentLength;
    std::string body;
    std::size_t readOffset = 0;
    // Stays 0 after a transfer that ended without error.
    DWORD readError = 0; // reported once the body is used up
};

struct Request final : HandleBase
{
    Request() : HandleBase(HandleKind::Request) {}
    std::shared_ptr<const Connection> connection;
    std::string verb;
    std::string objectName;
    std::string referrer;
    std::string acceptLine;
    long httpVersion = CURL_HTTP_VERSION_1_1;
    DWORD flags = 0;

    std::mutex mutex; // one send or read at a time
    bool sent = false;
    Response response;
};

class HandleTable
{
public:
    HINTERNET add(std::shared_ptr<HandleBase> handle)
    {
        // The key is the object's address, and the table keeps the object alive while it is
        // listed, so no second live object can share that key.
        HINTERNET key = handle.get();
        std::lock_guard lock(m_mutex);
        m_handles.emplace(key, std::move(handle));
        return key;
    }

    std::shared_ptr<HandleBase> find(HINTERNET key) const
    {
        std::lock_guard lock(m_mutex);
        auto it = m_handles.find(key);
        return it == m_handles.end() ? nullptr : it->second;
    }

    bool remove(HINTERNET key)
    {
        // Declared before the lock so that it is destroyed after the lock is released: the
        // handle's destructor runs outside the table's mutex.
        std::shared_ptr<HandleBase> removed;
        std::lock_guard lock(m_mutex);
        auto it = m_handles.find(key);
        if (it == m_handles.end()) {
            return false;
        }
        // A call still running on another thread keeps its own reference.
        removed = std::move(it->second);
        m_handles.erase(it);
        return true;
    }

private:
    mutable std::mutex m_mutex;
    std::unordered_map<HINTERNET, std::shared_ptr<HandleBase>> m_handles;
};

HandleTable& handleTable();

template <class T> std::shared_ptr<T> lookUp(HINTERNET key, HandleKind kind)
{
    std::shared_ptr<HandleBase> handle = handleTable().find(key);
    if (!handle) {
        setLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Each handle struct's constructor sets its own kind, so a matching kind makes the static cast
    // below valid.
    if (handle->kind != kind) {
        setLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    return std::static_pointer_cast<T>(handle);
}

} // namespace brisma::platform::wininet::detail
