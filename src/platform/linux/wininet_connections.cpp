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

CURL* newEasyHandle()
{
    processShare();
    return curl_easy_init();
}

// Idle easy handles, each remembered with the server it last talked to. A
// handle keeps its connections alive between requests, so a request that
// takes out a handle of its own server reuses that connection, whichever
// thread it runs on. A handle serves one request at a time.
class EasyPool
{
public:
    CURL* take(const std::string& key)
    {
        {
            std::lock_guard lock(m_mutex);
            for (auto it = m_idle.rbegin(); it != m_idle.rend(); ++it) {
                if (it->key == key) {
                    CURL* easy = it->easy;
                    m_idle.erase(std::next(it).base());
                    return easy;
                }
            }
        }
        return newEasyHandle();
    }

    void giveBack(std::string key, CURL* easy)
    {
        // Forgets the finished request's options and pointers; the open
        // connections stay. The list of cookie files would outlive the reset
        // unreachable, so it goes first; that also parts the handle from the
        // shared jar until configure() attaches the share again.
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, static_cast<char*>(nullptr));
        curl_easy_reset(easy);
        CURL* evicted = nullptr;
        {
            std::lock_guard lock(m_mutex);
            m_idle.push_back({std::move(key), easy});
            if (m_idle.size() > maxIdleHandles) {
                evicted = m_idle.front().easy;
                m_idle.pop_front();
            }
        }
        if (evicted) {
            curl_easy_cleanup(evicted);
        }
    }

private:
    static constexpr std::size_t maxIdleHandles = 16;

    struct Idle
    {
        std::string key;
        CURL* easy;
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

EasyLease::EasyLease(std::string key, bool pooled)
    : m_key(std::move(key)), m_pooled(pooled),
      m_easy(pooled ? easyPool().take(m_key) : newEasyHandle())
{}

EasyLease::~EasyLease()
{
    if (!m_easy) {
        return;
    }
    if (m_pooled) {
        easyPool().giveBack(std::move(m_key), m_easy);
    } else {
        curl_easy_cleanup(m_easy);
    }
}

} // namespace brisma::platform::wininet::detail
