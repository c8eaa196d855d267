/*
 * Hands out the installed services, or one shared default object while none is set; it never
 * deletes what was installed.
 */
#include "client/data/managers/dataservices.h"

namespace {
IDataServices* g_services = nullptr;
}

IDataServices& GetDataServices()
{
    static IDataServices defaults;
    return g_services ? *g_services : defaults;
}

void SetDataServices(IDataServices* services) { g_services = services; }
