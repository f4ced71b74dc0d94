#pragma once
// libcurl is opened when the first web request is made (dlopen), not linked:
// a process that never asks the network for anything (a headless run, a tool)
// does not map it and the dozens of libraries it brings.
//
// Only web_request.cpp includes this, after <curl/curl.h>. Inside namespace
// eng the functions below hide libcurl's own names, so the transport calls
// libcurl as it always did and each call goes through the table.
#include <curl/curl.h>

#include <string>

namespace eng::curl_shim {

struct Api {
  bool ok = false;
  std::string error;  ///< why libcurl cannot be used, when !ok
  CURLcode (*global_init)(long) = nullptr;
  CURLM* (*multi_init)() = nullptr;
  CURLMcode (*multi_cleanup)(CURLM*) = nullptr;
  CURLMcode (*multi_add_handle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multi_perform)(CURLM*, int*) = nullptr;
  CURLMcode (*multi_wait)(CURLM*, curl_waitfd*, unsigned, int, int*) = nullptr;
  CURLMsg* (*multi_info_read)(CURLM*, int*) = nullptr;
  CURL* (*easy_init)() = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
  curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
  void (*slist_free_all)(curl_slist*) = nullptr;
};

/// The table, libcurl opened on the first call (thread-safe); a library
/// that cannot be opened is logged once and every call then fails.
const Api& Load();

}  // namespace eng::curl_shim

namespace eng {
namespace {

// Each call as libcurl's own would behave when the library is missing: the
// initialisers give nothing, the rest report a failure.
inline CURLcode curl_global_init(long flags) {
  const auto& a = curl_shim::Load();
  return a.ok ? a.global_init(flags) : CURLE_FAILED_INIT;
}
inline CURLM* curl_multi_init() {
  const auto& a = curl_shim::Load();
  return a.ok ? a.multi_init() : nullptr;
}
inline CURLMcode curl_multi_cleanup(CURLM* m) {
  const auto& a = curl_shim::Load();
  return a.ok ? a.multi_cleanup(m) : CURLM_BAD_HANDLE;
}
inline CURLMcode curl_multi_add_handle(CURLM* m, CURL* e) {
  const auto& a = curl_shim::Load();
  return a.ok ? a.multi_add_handle(m, e) : CURLM_BAD_HANDLE;
}
inline CURLMcode curl_multi_remove_handle(CURLM* m, CURL* e) {
  const auto& a = curl_shim::Load();
  return a.ok ? a.multi_remove_handle(m, e) : CURLM_BAD_HANDLE;
}
inline CURLMcode curl_multi_perform(CURLM* m, int* running) {
  const auto& a = curl_shim::Load();
  return a.ok ? a.multi_perform(m, running) : CURLM_BAD_HANDLE;
}
inline CURLMcode curl_multi_wait(CURLM* m, curl_waitfd* fds, unsigned n, int ms, int* numfds) {
  const auto& a = curl_shim::Load();
  return a.ok ? a.multi_wait(m, fds, n, ms, numfds) : CURLM_BAD_HANDLE;
}
inline CURLMsg* curl_multi_info_read(CURLM* m, int* left) {
  const auto& a = curl_shim::Load();
  return a.ok ? a.multi_info_read(m, left) : nullptr;
}
inline CURL* curl_easy_init() {
  const auto& a = curl_shim::Load();
  return a.ok ? a.easy_init() : nullptr;
}
inline void curl_easy_cleanup(CURL* e) {
  if (const auto& a = curl_shim::Load(); a.ok) a.easy_cleanup(e);
}
// One argument after the option, passed on exactly as given.
template <class T>
CURLcode curl_easy_setopt(CURL* e, CURLoption option, T value) {
  const auto& a = curl_shim::Load();
  return a.ok ? a.easy_setopt(e, option, value) : CURLE_FAILED_INIT;
}
template <class T>
CURLcode curl_easy_getinfo(CURL* e, CURLINFO info, T out) {
  const auto& a = curl_shim::Load();
  return a.ok ? a.easy_getinfo(e, info, out) : CURLE_FAILED_INIT;
}
}  // namespace
}  // namespace eng

namespace eng::curl_shim {
// These take libcurl's own types, so argument-dependent lookup would find
// libcurl's declarations beside the ones above: the names are macros instead.
inline const char* EasyStrerror(CURLcode code) {
  const auto& a = Load();
  return a.ok ? a.easy_strerror(code) : a.error.c_str();
}
inline curl_slist* SlistAppend(curl_slist* list, const char* text) {
  const auto& a = Load();
  return a.ok ? a.slist_append(list, text) : nullptr;
}
inline void SlistFreeAll(curl_slist* list) {
  if (const auto& a = Load(); a.ok) a.slist_free_all(list);
}
}  // namespace eng::curl_shim

#define curl_easy_strerror(code) ::eng::curl_shim::EasyStrerror(code)
#define curl_slist_append(list, text) ::eng::curl_shim::SlistAppend(list, text)
#define curl_slist_free_all(list) ::eng::curl_shim::SlistFreeAll(list)
