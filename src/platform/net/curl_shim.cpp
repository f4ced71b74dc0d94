/*
 * Opens libcurl at run time and fills the table of function pointers that the header's inline
 * wrappers call through. The first Load() runs Open(), which resolves the symbols one by one with
 * Find(). A missing library or symbol leaves ok false and a reason in error, and the wrappers then
 * return failure values without touching the pointers.
 */
#include "platform/net/curl_shim.hpp"

#include <dlfcn.h>

#include "platform/core/log.hpp"

namespace eng::curl_shim {
namespace {

template <class F>
bool Find(void* lib, const char* name, F& out, std::string& error) {
  out = reinterpret_cast<F>(::dlsym(lib, name));
  // Only the first missing name is kept, because later misses find error already set.
  if (!out && error.empty()) error = std::string("libcurl has no ") + name;
  return out != nullptr;
}

Api Open() {
  Api a;
  // The library's ABI name: what the linker would have recorded.
  void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = ::dlerror();
    a.error = std::string("cannot load libcurl: ") + (why ? why : "unknown error");
  } else {
    bool all = true;
    // &= does not short-circuit, so the lookups go on after a miss, yet one miss is enough to
    // leave ok false.
    all &= Find(lib, "curl_global_init", a.global_init, a.error);
    all &= Find(lib, "curl_multi_init", a.multi_init, a.error);
    all &= Find(lib, "curl_multi_cleanup", a.multi_cleanup, a.error);
    all &= Find(lib, "curl_multi_add_handle", a.multi_add_handle, a.error);
    all &= Find(lib, "curl_multi_remove_handle", a.multi_remove_handle, a.error);
    all &= Find(lib, "curl_multi_perform", a.multi_perform, a.error);
    all &= Find(lib, "curl_multi_wait", a.multi_wait, a.error);
    all &= Find(lib, "curl_multi_info_read", a.multi_info_read, a.error);
    all &= Find(lib, "curl_easy_init", a.easy_init, a.error);
    all &= Find(lib, "curl_easy_cleanup", a.easy_cleanup, a.error);
    all &= Find(lib, "curl_easy_setopt", a.easy_setopt, a.error);
    all &= Find(lib, "curl_easy_getinfo", a.easy_getinfo, a.error);
    all &= Find(lib, "curl_easy_strerror", a.easy_strerror, a.error);
    all &= Find(lib, "curl_slist_append", a.slist_append, a.error);
    all &= Find(lib, "curl_slist_free_all", a.slist_free_all, a.error);
    a.ok = all;
  }
  // Kept open to the end of the process: handles and callbacks live in it.
  if (!a.ok) Log::Error("web requests are off: " + a.error);
  return a;
}

}  // namespace

const Api& Load() {
  // The static also keeps a failed result, so opening is not tried again in this process.
  static const Api api = Open();
  return api;
}

}  // namespace eng::curl_shim
