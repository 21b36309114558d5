/*
 * Sets the field names under which stored items and store requests travel; `name_space` goes out
 * as "namespace", a reserved word in C++ that no member can bear.
 */
#include "services/cloud/cloud_records.h"

namespace services {

void SaveItem::Describe(engine::Fields& fields) {
    fields("save_id", save_id);
    fields("namespace", name_space);
    fields("name", name);
    fields("description", description);
    fields("properties", properties);
    fields("size", size);
}

void StoreRequest::Describe(engine::Fields& fields) {
    fields("save_id", save_id);
    fields("namespace", name_space);
    fields("name", name);
    fields("description", description);
    fields("properties", properties);
    fields("has_file", has_file);
}

}  // namespace services
