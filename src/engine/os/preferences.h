#pragma once

#include <map>
#include <set>
#include <string>
#include <variant>

namespace engine {

/// Named ints, floats and texts that outlast the program, in one file of the data folder.
/// A getter gives its fallback when the key is missing or holds another kind of value.
class Preferences {
public:
    /// The store of the current runtime.
    static Preferences& Get();

    /// Opens the store in the current runtime's data folder. A damaged file is kept aside and
    /// logged, and the store starts empty.
    Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;
    ~Preferences() { Flush(); }

    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;

    void SetInt(const std::string& key, int value) { Set(key, value); }
    void SetFloat(const std::string& key, float value) { Set(key, value); }
    void SetString(const std::string& key, std::string value) { Set(key, std::move(value)); }

    bool HasKey(const std::string& key) const { return values.contains(key); }
    void DeleteKey(const std::string& key);

    /// Writes the keys changed here and leaves the others as they are in the file, which the game
    /// and its servers share. On failure it logs, returns false and keeps the changes pending.
    bool Flush();

    using Value = std::variant<int, float, std::string>;

private:
    void Set(const std::string& key, Value value);
    template <class T>
    T Read(const std::string& key, const T& fallback) const;

    std::string path;
    std::map<std::string, Value> values;
    std::set<std::string> changed_keys;
};

}  // namespace engine
