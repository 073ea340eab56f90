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

# Parsing text back to seconds, and the current day and time of day against range lists.
Horalune.GMTStringToTimestamp("Tue, 5 March 2024 13:45:00 GMT")   # 1709646300
Horalune.ConvertToISOFormat("Wed, 31 April 2024 10:00:00")        # 2024-05-01 10:00:00
Horalune.TimeIsInRange("00:00:00-11:59:59,12:00:00-23:59:59")     # true at any time of day

# Fixed text forms of a given time, in UTC.
Horalune.ToISOString(start)                          # 2024-03-05 13:45:00
Horalune.ToISOStringWithMs(later)                    # 2024-03-05 13:45:00.250
Horalune.TimestampToGMTString(1709646300)            # Tue, 5 March 2024 13:45:00 GMT
Horalune.TimestampInMsToISOString(1709646300042)     # 2024-03-05 13:45:00.042
# A format of your own: strftime conversions, checked; "%z" is the context's offset.
Horalune.TimestampWithFormatToGMTString("%Y-%m-%dT%H:%M:%SZ", 1709646300)  # 2024-03-05T13:45:00Z

# Local time is UTC plus an offset that the script sets for its context, in minutes east.
Horalune.MinutesEastFromUTC(60)
Horalune.TimestampToLocalString("%H:%M %z", 1709646300)   # 14:45 +0100
# The current time and its local calendar fields (these follow the clock: try --now).
Horalune.ToQuellmarkerString()                       # e.g. 5/Mar/2024:14:45:00 +0100
Horalune.Hour()
Horalune.DayOfWeek()                                 # 1 Monday .. 7 Sunday
Horalune.ToString("%YYYY-%MM-%DD %hh:%mm:%ss")       # a token pattern of the current local time
Horalune.MinutesEastFromUTC(0)

# Arithmetic changes a timestamp in place; months and years move on the calendar.
Horalune.AddMonths(start, 1)
Horalune.ToISOString(start)                          # 2024-04-05 13:45:00
Horalune.AddDays(start, -3)
Horalune.ToISOString(start)                          # 2024-04-02 13:45:00
jan31 = Horalune.CreateFromSeconds(1706695200)       # 2024-01-31 10:00:00
Horalune.AddMonths(jan31, 1)
Horalune.ToISOString(jan31)                          # 2024-03-02 10:00:00 (31 February normalised)

# The host stores timestamps through their JSON form, which the module writes and reads.
host.serialize(Horalune.CreateFromSeconds(5))        # {"tsInS":5,"tsInMS":5000} (members in any order)
restored = host.deserialize("Horalune.Timestamp", "{\"tsInS\":7,\"tsInMS\":7000}")
ToString(restored)                                   # 7
