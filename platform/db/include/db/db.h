// The whole data-access layer in one include.
#pragma once

#include "db/client_dataset.h"
#include "db/connection.h"
#include "db/connection_params.h"
#include "db/db_error.h"
#include "db/driver.h"
#include "db/field.h"
#include "db/params.h"
#include "db/query.h"
#include "db/tagged_value.h"
