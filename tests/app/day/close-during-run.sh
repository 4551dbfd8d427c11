#!/usr/bin/env bash
# The task page closed from its title bar while the solver runs a task of 1000 boxes at intensity 20 and a
# time limit of 555 seconds: the run must end as Esc ends it, its result be handled as after Esc, and the
# program close the normal way, long before the time limit. The hang limit below only catches a program
# that runs on; what is checked is how the program left its work folder: the process ended by itself with
# exit 0, the database is whole, the solution is stored whole or not at all, and the settings were saved.
#   close-during-run.sh KELVARO DRIVER
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../furniture-task.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../x-session.sh"

exe="$1"
driver="$2"
x_need sqlite3
x_session 1280x1024
folder="$XDG_DATA_HOME/kelvaro"
db="$folder/Home/kelvaro.sqlite"

# A first start lays out the work folder and its databases; a desktop's close request ends it.
x_start "$exe"
x_window_up "Kelvaro 1.94  - Task page"
x_terminate "the first start"

# A furniture shipment: three container types, four units of each, and 1000 boxes of 32 kinds.
sql="$(furniture_task_sql 'Shipment 1000' 1 <<'BOXES'
24,Sofa 3-seat,2000,900,800,95,S3,1,0,0
12,Sofa 2-seat,1600,900,800,75,S2,1,0,0
20,Armchair,950,850,800,38,AC,1,0,0
16,Refrigerator,700,680,1850,85,RF,1,0,0
24,Washing machine,600,600,850,72,WM,1,0,0
20,Dishwasher,600,600,850,48,DW,1,0,0
60,Microwave,520,400,320,14,MW,1,1,1
20,Built-in oven,600,600,600,38,OV,1,0,0
24,TV 55in,1400,180,850,22,TV,1,0,0
40,Wardrobe flatpack,2000,600,120,65,WF,1,1,1
32,Bed frame flatpack,2000,450,150,55,BF,1,1,1
16,Mattress 160,2000,1600,300,40,MT,1,1,1
16,Dining table,1800,950,120,48,DT,1,1,1
80,Dining chair 2-pack,900,550,600,16,DC,1,0,0
24,Coffee table,1200,650,150,20,CT,1,1,1
28,Bookshelf,1900,400,300,42,BS,1,1,1
20,Desk,1400,750,130,35,DK,1,1,1
40,Office chair,700,650,650,18,OC,1,0,0
30,Floor lamp,1700,300,300,8,FL,1,1,1
20,Rug roll,2000,300,300,25,RR,1,1,1
28,Base cabinet,800,600,900,45,BC,1,0,0
28,Wall cabinet,800,350,700,28,WC,1,0,0
20,Worktop,2000,650,60,40,WT,1,1,1
20,Sink unit,1000,550,300,15,SK,1,1,1
20,Cooker hood,900,500,400,12,CH,1,1,1
8,Chest freezer,1100,700,850,60,CF,1,0,0
12,Tumble dryer,600,600,850,40,TD,1,0,0
40,Nightstand,500,400,550,14,NS,1,1,1
16,Wall mirror,1200,800,80,18,WR,1,0,0
50,Cushion carton,600,600,600,5,CU,1,1,1
152,Small appliance,400,300,300,6,SA,1,1,1
40,Vacuum cleaner,450,350,300,9,VC,1,1,1
BOXES
)"
sqlite3 "$db" "$sql"
[ "$(sqlite3 "$db" 'SELECT sum(Total) FROM tb WHERE TaskID = 1')" = 1000 ] || x_fail "the task does not hold 1000 boxes"
# The task is current at the next start, and Same Floor is off until the user checks it.
sed -i -e '1s/^[0-9]*/1/' -e '22s/^[0-9]*/0/' "$folder/tavrix.ini"

x_drive 150 "$driver" close-in-run "$exe"

# Closed the normal way: the settings were saved, the database was closed (no journal left) and is whole.
sed -n 22p "$folder/tavrix.ini" | grep -q '^1  SameFloor' || x_fail "the settings were not saved at the close"
[ ! -e "$db-journal" ] && [ ! -e "$db-wal" ] || x_fail "the database was left open"
check="$(sqlite3 "$db" 'PRAGMA integrity_check')"
[ "$check" = ok ] || x_fail "the database is damaged: $check"
# The solution as a whole: every loaded container's boxes are stored, and the task's used and placed counts
# are the stored solution's.
q() { sqlite3 "$db" "$1"; }
solved="$(q 'SELECT IFNULL(Solut, 0) FROM tasks WHERE TaskID = 1')"
containers="$(q 'SELECT count(*) FROM solut WHERE TaskID = 1')"
loaded="$(q 'SELECT IFNULL(sum(BoxLoad), 0) FROM solut WHERE TaskID = 1')"
positions="$(q 'SELECT count(*) FROM posit WHERE TaskID = 1')"
kinds="$(q 'SELECT IFNULL(sum(Placed), 0) FROM distr WHERE TaskID = 1')"
placed="$(q 'SELECT IFNULL(sum(Placed), 0) FROM tb WHERE TaskID = 1')"
used="$(q 'SELECT IFNULL(sum(Used), 0) FROM tc WHERE TaskID = 1')"
echo "after the close: solved $solved, $containers containers holding $loaded boxes, $positions positions," \
    "$kinds by kind, $placed placed, $used used"
if [ "$solved" = 1 ]; then
    [ "$containers" -ge 1 ] && [ "$loaded" = "$positions" ] && [ "$loaded" = "$kinds" ] && [ "$loaded" = "$placed" ] \
        && [ "$containers" = "$used" ] || x_fail "the solution was stored in part"
else
    [ "$containers$positions$kinds$placed$used" = 00000 ] || x_fail "an unsolved task holds solution rows"
fi
echo "closed during a run, the program ended by itself and left its database whole"
