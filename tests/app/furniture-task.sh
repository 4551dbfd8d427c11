# Sourced by the program tests: furniture_task_sql NAME COPIES prints the SQL that stores a furniture task
# in a fresh Home database (the three container types, four units of each, at Intensity 20 with a time limit
# of 555 s, so that a run goes on until it is stopped), its box kinds read from standard input as lines of
# Total,Kind,Length,Width,Height,Weight,Mark,TurnOn,OnSide,OnBack, each total taken COPIES times.
furniture_task_sql() {
    local name="$1" copies="$2" kind=0 total kindName length width height weight mark turn side back
    printf '%s\n' "INSERT INTO conts (Type, Mark, Length, Width, Height, LoadWt, FillDir, Temp, Avail, Cost) VALUES
    ('20'' dry', 'D20', 5898, 2352, 2393, 28200, 'Length', 0, 0, 1000),
    ('40'' dry', 'D40', 12032, 2352, 2393, 26700, 'Length', 0, 0, 1600),
    ('40'' high cube', 'H40', 12032, 2352, 2698, 26500, 'Length', 0, 0, 1800);
INSERT INTO tasks (Name, Solut, OnSide, OnBack, TurnOn, DefltOn, Power, Time, Rand, Qw, Qc, Qr, BB, BW, Last, Over)
    VALUES ('$name', 0, 1, 1, 1, 1, 20, 555, 1, 0, 0, 0, 0, 0, 1, 25);
INSERT INTO tc (TaskID, TypeID, Avail, Used, Cost) SELECT 1, TypeID, 4, 0, Cost FROM conts;"
    while IFS=, read -r total kindName length width height weight mark turn side back; do
        kind=$((kind + 1))
        printf '%s\n' "INSERT INTO boxes (Kind, Mark, Length, Width, Height, Weight, TurnOn, OnSide, OnBack, Temp, Total, Cost)
    VALUES ('$kindName', '$mark', $length, $width, $height, $weight, $turn, $side, $back, 0, 0, 10);
INSERT INTO tb (TaskID, KindID, Total, Placed, Cost) VALUES (1, $kind, $((total * copies)), 0, 10);"
    done
}
