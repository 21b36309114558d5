/*
 * Normalizes text, derives keys for comparing look-alikes, and checks whether a text may be shown
 * to others. LookAlikeKey builds on ComposedForm, so canonically equivalent spellings reach ICU's
 * spoof checker in one form. An ICU failure is thrown as a runtime_error carrying ICU's name for
 * it, while WhyNotShownText reports an unfit text through its result.
 */
#include "engine/base/unicode.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include <algorithm>
#include <memory>

#include "engine/base/text.h"

namespace engine {
namespace {

struct SpoofCloser {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

/// Made once; ICU lets any thread use it at once for skeletons.
const USpoofChecker& SpoofChecker() {
    // If opening fails, the exception leaves the static uninitialized, and the next call tries
    // again.
    static const std::unique_ptr<USpoofChecker, SpoofCloser> checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<USpoofChecker, SpoofCloser> made(uspoof_open(&status));
        if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
        return made;
    }();
    return *checker;
}

}  // namespace

std::string ComposedForm(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this shared instance, so it is not deleted here.
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
    const icu::UnicodeString source = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    const icu::UnicodeString composed = nfc->normalize(source, status);
    if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
    std::string result;
    composed.toUTF8String(result);
    return result;
}

std::string LookAlikeKey(std::string_view text) {
    const std::string composed = ComposedForm(text);
    // A first guess at the size. When it is too small, ICU still returns the length it needs, and
    // the second call uses that.
    std::string key(composed.size() * 4 + 16, '\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uspoof_getSkeletonUTF8(&SpoofChecker(), 0, composed.data(),
                                            static_cast<int32_t>(composed.size()), key.data(),
                                            static_cast<int32_t>(key.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        key.resize(static_cast<size_t>(length));
        // ICU functions return at once when handed a failed status, so the retry needs a fresh
        // one.
        status = U_ZERO_ERROR;
        length = uspoof_getSkeletonUTF8(&SpoofChecker(), 0, composed.data(),
                                        static_cast<int32_t>(composed.size()), key.data(),
                                        static_cast<int32_t>(key.size()), &status);
    }
    if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
    // Drops the unused zero bytes, which would otherwise make up part of the key.
    key.resize(static_cast<size_t>(length));
    return key;
}

std::string WhyNotShownText(std::string_view text, std::string_view what, std::size_t longest) {
    const std::u32string characters = ToUtf32(text);
    // Malformed bytes decode to U+FFFD and encode back differently, so the comparison fails. A
    // U+FFFD properly written in the text survives the round trip and is accepted.
    if (ToUtf8(characters) != text) return Format("{} must be written in UTF-8.", what);
    if (std::ranges::any_of(characters, IsControlOrInvisible)) {
        return Format("{} cannot break a line, or hold control, invisible or direction characters.",
                      what);
    }
    // Counts code points, not bytes: a letter with a separate combining mark counts as two.
    if (characters.size() > longest) {
        return Format("{} can be at most {} characters long.", what, longest);
    }
    return "";
}

}  // namespace engine
