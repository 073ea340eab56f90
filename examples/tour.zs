# A tour of the Horalune module, run by: build/zarnel-run examples/tour.zs
# Every statement that is not an assignment prints its value on one line.

# Timestamps are made from seconds or from milliseconds since 1970-01-01 00:00:00 UTC.
start = Horalune.CreateFromSeconds(1709646300)
later = Horalune.CreateFromMilliseconds(1709646300250)
start                                   # a custom object prints as its type: <Horalune.Timestamp>

# ToString gives the seconds, ToStringInMs the milliseconds, as text.
ToString(start)                         # 1709646300
ToStringInMs(later)                     # 1709646300250
# GetTimestamp and GetTimestampInMs give the same as numbers.
Horalune.GetTimestamp(later)            # 1709646300
Horalune.GetTimestampInMs(later)        # 1709646300250
# A timestamp made from milliseconds keeps its seconds rounded to the nearest second.
ToString(Horalune.CreateFromMilliseconds(1500))   # 2

# The six comparisons.
Horalune.LessThan(start, later)         # true
Horalune.LessThanOrEqual(later, start)  # false
Horalune.GreaterThan(later, start)      # true
Horalune.GreaterThanOrEqual(start, start)  # true
Horalune.Equals(start, later)           # false
Horalune.NotEquals(start, later)        # true

# What the host does with the type itself: order two timestamps, copy one, name its type.
host.less(start, later)                 # true
copy = host.clone(later)
Horalune.Equals(copy, later)            # true
host.typename(copy)                     # Horalune.Timestamp

# A call with an argument of the wrong type runs no function; zarnel-run prints its status
# word on stderr, "status 0x00010002: parameter 1 wrong type", and exits with 1:
#   Horalune.GetTimestamp("x")
