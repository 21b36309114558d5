#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/json_record.h"

namespace Tarnwire {

struct WebRequest;
struct WebResponse;
using WebCallback = std::function<void(const WebResponse&)>;

template <class T>
struct ListResponse {
    void Describe(engine::Fields& fields) {
        fields("list", list);
        fields("error", error);
    }

    std::vector<T> list;
    std::string error;
};

struct ErrorResponse {
    void Describe(engine::Fields& fields) { fields("error", error); }

    std::string error;
};

namespace WebTool {

using engine::ToJson;

/// A default record when the text cannot be read.
template <class T>
T JsonToObject(std::string_view json) {
    return engine::FromJson<T>(json).value_or(T{});
}

/// Reads a bare array; the list is empty when the text cannot be read.
template <class T>
ListResponse<T> JsonToArray(std::string_view json) {
    return {JsonToObject<std::vector<T>>(json)};
}

int Parse(std::string_view int_str, int default_val);
/// 0 when the text is no such number.
uint64_t ParseUInt64(std::string_view text);

/// Returns at once. Whatever becomes of the request, `callback` runs once, in a later frame.
void SendRequestAsync(WebRequest request, WebCallback callback = {});
void SendRequest(WebRequest request, WebCallback callback = {});
void SendRequest(const std::string& url, WebCallback callback = {});

}  // namespace WebTool
}  // namespace Tarnwire
