#include "platform/linux/wininet_connections.h"

#include <array>
#include <deque>
#include <mutex>
#include <utility>

namespace brisma::platform::wininet::detail {
namespace {

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Cookies, resolved names and TLS sessions, shared by every request of the
// process. Connections are not shared here: libcurl cannot share one
// connection cache between threads that run at the same time, so they stay
// with the handles that own them (see EasyPool).
class Share
{
public:
    Share()
    {
        initialiseCurl();
        m_share = curl_share_init();
        if (!m_share) {
            return;
        }
        curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &Share::lock);
        curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &Share::unlock);
        curl_share_setopt(m_share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }

    CURLSH* handle() const { return m_share; }

private:
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user)
    {
        static_cast<Share*>(user)->mutexFor(data).lock();
    }

    static void unlock(CURL*, curl_lock_data data, void* user)
    {
        static_cast<Share*>(user)->mutexFor(data).unlock();
    }

    std::mutex& mutexFor(curl_lock_data data)
    {
        const auto index = static_cast<std::size_t>(data);
        return m_mutexes[index < m_mutexes.size() ? index : 0];
    }

    CURLSH* m_share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> m_mutexes;
};

// Never destroyed: a worker thread may still be inside a request while the
// process exits.
Share& processShare()
{
    static Share* share = new Share;
    return *share;
}

// Null when libcurl cannot make a handle.
EasyHandle* newEasyHandle()
{
    processShare();
    CURL* easy = curl_easy_init();
    if (!easy) {
        return nullptr;
    }
    auto* handle = new EasyHandle;
    handle->easy = easy;
    return handle;
}

void destroy(EasyHandle* handle)
{
    curl_easy_cleanup(handle->easy);
    delete handle;
}

// Idle easy handles, each remembered with the server it last talked to. A
// handle keeps its connections alive between requests, so a request that
// takes out a handle of its own server reuses that connection, whichever
// thread it runs on. A handle serves one request at a time.
class EasyPool
{
public:
    EasyHandle* take(const std::string& key)
    {
        {
            std::lock_guard lock(m_mutex);
            for (auto it = m_idle.rbegin(); it != m_idle.rend(); ++it) {
                if (it->key == key) {
                    EasyHandle* handle = it->handle;
                    m_idle.erase(std::next(it).base());
                    return handle;
                }
            }
        }
        return newEasyHandle();
    }

    // The handle keeps its options: the next request of the same key sets
    // only what differs (and every pointer it passes). The pointers of the
    // finished request stay behind unused; libcurl follows them only while
    // it performs.
    void giveBack(std::string key, EasyHandle* handle)
    {
        EasyHandle* evicted = nullptr;
        {
            std::lock_guard lock(m_mutex);
            m_idle.push_back({std::move(key), handle});
            if (m_idle.size() > maxIdleHandles) {
                evicted = m_idle.front().handle;
                m_idle.pop_front();
            }
        }
        if (evicted) {
            destroy(evicted);
        }
    }

private:
    static constexpr std::size_t maxIdleHandles = 16;

    struct Idle
    {
        std::string key;
        EasyHandle* handle;
    };

    std::mutex m_mutex;
    std::deque<Idle> m_idle;
};

EasyPool& easyPool()
{
    static EasyPool* pool = new EasyPool;
    return *pool;
}

} // namespace

CURLSH* sharedCurlState()
{
    return processShare().handle();
}

void HeaderLines::clear()
{
    m_text.clear();
    m_starts.clear();
}

void HeaderLines::add(std::string_view line)
{
    m_starts.push_back(m_text.size());
    m_text.append(line);
    m_text.push_back('\0');
}

curl_slist* HeaderLines::list()
{
    // The nodes point into the text only once it has stopped growing.
    m_nodes.resize(m_starts.size());
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        m_nodes[i].data = m_text.data() + m_starts[i];
        m_nodes[i].next = i + 1 < m_nodes.size() ? &m_nodes[i + 1] : nullptr;
    }
    return m_nodes.empty() ? nullptr : m_nodes.data();
}

EasyLease::EasyLease(std::string key, bool pooled)
    : m_key(std::move(key)), m_pooled(pooled),
      m_handle(pooled ? easyPool().take(m_key) : newEasyHandle())
{}

EasyLease::~EasyLease()
{
    if (!m_handle) {
        return;
    }
    if (m_pooled) {
        easyPool().giveBack(std::move(m_key), m_handle);
    } else {
        destroy(m_handle);
    }
}

} // namespace brisma::platform::wininet::detail
