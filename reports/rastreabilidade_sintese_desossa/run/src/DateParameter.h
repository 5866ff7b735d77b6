// Date parameters carry a date box's date at midnight; an empty box binds null.
#pragma once

#include "db/tagged_value.h"
#include "db/wall_clock.h"

#include <QDate>

namespace r20 {

inline db::TaggedValue dateParameter(const QDate &date)
{
    return db::TaggedValue::fromDateTime(db::wallClock(date));
}

}  // namespace r20
