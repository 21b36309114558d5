#pragma once

#include <string>

#include "services/cloud/cloud_store.h"
#include "services/rooms/room_table.h"
#include "services/service_routes.h"

namespace services {

/// Everything that the services answer over HTTP, and who may ask for it. Any thread may call.
class ServiceApi {
public:
    ServiceApi(RoomTable& rooms, CloudStore& cloud);
    ServiceApi(const ServiceApi&) = delete;

    /// Only a user who has signed in gets to send a body as large as a save.
    size_t BodyLimit(const engine::HttpRequest& head) const;
    /// A save's file is read as it arrives, after what can be refused has been.
    bool StreamsBody(const engine::HttpRequest& head) const;
    engine::HttpResponse Answer(const engine::HttpRequest& request) const {
        return routes.Answer(request);
    }

private:
    void AddRooms();
    void AddAllocations();
    void AddCloudSave();
    SaveItem Store(const std::string& user, const engine::HttpRequest& request) const;
    /// Refuses a request that does not prove who sent it.
    std::string UserOf(const engine::HttpRequest& request) const;

    RoomTable& rooms;
    CloudStore& cloud;
    ServiceRoutes routes;
};

}  // namespace services
