"""The inputs of the benchmarks: deterministic, realistic logs of every kind.

HAMLOG CSV, Hamlog.hdb and N1MM ADIF are generated here; the ADIF in CP932
(H->L output), the ADIF in UTF-8 (the same text re-encoded) and the zLog ALL
and zlo files (N1MM output) come from a run of the program given.
"""
import os
import random
import re
import struct
import subprocess

NAMES = ["山田", "鈴木", "佐藤", "TARO", "Hiro", "高橋", "ｻﾄｳ", "John", "Maria", ""]
QTHS = ["東京都千代田区", "大阪府大阪市", "札幌市中央区", "Newington", "横浜市港北区", "", "那覇市"]
REMARKS = ["初QSO　ありがとう", "TNX, 73", "ＴＮＸ　@K7ABC QSL", "WAS=CT", "AS-117", "$DX ﾃｽﾄ",
           "QSL via bureau", "", "CQZ:25 ITUZ:45", "Band=20m"]
DX = ["W1AW", "K7ABC", "3D2AG", "VK2XYZ", "DL1ABC", "KH6XX", "P5/4L4FN", "BV2AA", "HL1XYZ", "UA3ABC",
      "G4XYZ", "F5ABC", "PY2AA", "ZL1AB", "9M2XX"]
BANDS = [("1.9", "160M", 1.9), ("3.5", "80M", 3.5), ("7", "40M", 7.0), ("14.025", "20M", 14.025),
         ("21", "15M", 21.0), ("28.5", "10M", 28.5), ("50.110", "6M", 50.11), ("144", "2M", 144.0),
         ("430", "70CM", 430.0), ("1200", "23CM", 1200.0), ("10G", "3CM", 10000.0)]
MODES = ["CW", "SSB", "FM", "RTY", "FT8", "FT4", "AM"]


def rows(n, seed=1):
    rnd = random.Random(seed)
    for i in range(n):
        ja = rnd.random() < 0.7
        if ja:
            call = "J%s%d%s" % (rnd.choice("AEHRQ"), rnd.randint(0, 9), "".join(rnd.choice("ABCDEFXYZ") for _ in range(3)))
            if rnd.random() < 0.15:
                call += "/%d" % rnd.randint(0, 9)
            code = rnd.choice(["1001", "25010", "100101", "4601", "0101", "1712"]) + rnd.choice(["", "", "A"])
        else:
            call = rnd.choice(DX)
            code = ""
        y = rnd.randint(0, 25)
        date = "%02d/%02d/%02d" % (y, rnd.randint(1, 12), rnd.randint(1, 28))
        zone = "J" if ja and rnd.random() < 0.6 else "U"
        t = "%02d:%02d%s" % (rnd.randint(0, 23), rnd.randint(0, 59), zone)
        freq = rnd.choice(BANDS)[0]
        mode = rnd.choice(MODES)
        rst = "599" if mode in ("CW", "RTY") else "59"
        yield [call, date, t, rst, rst, freq, mode, code, rnd.choice(["PM95", "", "QM07"]),
               rnd.choice(["J", "J *", "M**", "N"]), rnd.choice(NAMES), rnd.choice(QTHS),
               rnd.choice(REMARKS), rnd.choice(["", "OC-016", "WAS=HI", ""]), "0" if ja else "8"]


def write_csv(path, n):
    with open(path, "wb") as f:
        for r in rows(n):
            f.write((",".join('"%s"' % v for v in r) + "\r\n").encode("cp932"))


def write_half_warning_adif(src, path):
    """The ADIF `src` with every other record made a Japanese station logged
    with a code that no league list holds: an L->H run warns on half the records."""
    with open(src, "rb") as f:
        head, sep, body = f.read().partition(b"<EOH>")
    records = body.split(b"<EOR>")
    for i in range(0, len(records) - 1, 2):
        r = re.sub(rb"<CALL:\d+>[^ <]*", b"<CALL:5>JA1WA", records[i], count=1)
        r = re.sub(rb"<DXCC:\d+>\d* ?", b"", r)
        r = re.sub(rb"<JCC:\d+>[^ <]* ?", b"", r)
        records[i] = r + b"<JCC:4>9999 "
    with open(path, "wb") as g:
        g.write(head + sep + b"<EOR>".join(records))


HDB_FIELDS = [("CALLS", "C", 6), ("IGN", "C", 14), ("DATE", "B", 4), ("TIME", "B", 2), ("CODE", "C", 6),
              ("GL", "C", 6), ("QSL", "C", 3), ("FLAG", "B", 2), ("HIS", "C", 3), ("MY", "C", 3),
              ("FREQ", "C", 7), ("MODE", "C", 4), ("NAME", "C", 12), ("QTH", "C", 28), ("RMK1", "C", 54),
              ("RMK2", "C", 54)]


def write_hdb(path, n):
    reclen = 1 + sum(f[2] for f in HDB_FIELDS)
    hdrlen = 32 + 32 * len(HDB_FIELDS) + 1
    with open(path, "wb") as f:
        hdr = bytearray(32)
        hdr[0] = 3
        struct.pack_into("<IHH", hdr, 4, n, hdrlen, reclen)
        f.write(hdr)
        for name, typ, length in HDB_FIELDS:
            d = bytearray(32)
            d[:len(name)] = name.encode()
            d[11] = ord(typ)
            d[16] = length
            f.write(d)
        f.write(b"\r")
        for r in rows(n):
            call = r[0].encode()
            yy, mm, dd = (int(x) for x in r[1].split("/"))
            year = 2000 + yy
            hh, mi = int(r[2][0:2]), int(r[2][3:5])
            vals = [call[:6], call[6:], bytes([year // 100, year % 100, mm, dd]),
                    bytes([hh, mi | (0x80 if r[2].endswith("U") else 0)]), r[7].encode(), r[8].encode(),
                    r[9].encode(), b"\0\0", r[3].encode(), r[4].encode(), r[5].encode(), r[6].encode(),
                    r[10].encode("cp932"), r[11].encode("cp932"), r[12].encode("cp932"), r[13].encode("cp932")]
            out = bytearray(b" ")
            for (name, typ, length), v in zip(HDB_FIELDS, vals):
                out += v[:length].ljust(length, b" ")
            f.write(out)
        f.write(b"\x1a")


def write_n1mm(path, n):
    rnd = random.Random(7)
    with open(path, "wb") as f:
        f.write(b"N1MM Logger+ ADIF export\r\n<ADIF_VER:5>3.1.0\r\n<PROGRAMID:12>N1MM Logger+\r\n<EOH>\r\n")
        for i, r in enumerate(rows(n, seed=3)):
            band = rnd.choice(BANDS[:9])
            y, m, d = (int(x) for x in r[1].split("/"))
            fields = [("CALL", r[0].split("/")[0]), ("QSO_DATE", "20%02d%02d%02d" % (y, m, d)),
                      ("TIME_ON", r[2][0:2] + r[2][3:5] + "00"), ("BAND", band[1]), ("FREQ", "%.5f" % band[2]),
                      ("STATION_CALLSIGN", "JA1ZLG"), ("CONTEST_ID", "ALL-JA"), ("MODE", rnd.choice(["CW", "SSB", "FT8"])),
                      ("RST_SENT", "599"), ("RST_RCVD", "599"), ("STX", "%03d" % (i % 1000)),
                      ("SRX", "%03d" % rnd.randint(1, 999)), ("APP_N1MM_EXCHANGE1", rnd.choice(["1001H", "25M", "100101L"])),
                      ("OPERATOR", "JA1OPR"), ("APP_N1MM_POINTS", "1"), ("APP_N1MM_RADIO_NR", "1")]
            f.write((" ".join("<%s:%d>%s" % (k, len(v), v) for k, v in fields) + " <EOR>\r\n").encode("ascii"))


def make_inputs(d, n, cli, home):
    """Writes every input of n QSOs into folder d; cli and home make the derived ones."""
    write_csv(os.path.join(d, "log.csv"), n)
    write_hdb(os.path.join(d, "Hamlog.hdb"), n)
    write_n1mm(os.path.join(d, "n1mm.adi"), n)
    subprocess.check_call([cli, "--home", home, "h2l", "-o", "cp932.adi", "log.csv"], cwd=d,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    write_half_warning_adif(os.path.join(d, "cp932.adi"), os.path.join(d, "warn.adi"))
    with open(os.path.join(d, "cp932.adi"), "rb") as f, open(os.path.join(d, "utf8.adi"), "wb") as g:
        g.write(f.read().decode("cp932").encode("utf-8"))
    subprocess.check_call([cli, "--home", home, "n1mm", "--rcvd", "APP_N1MM_EXCHANGE1",
                           "--set", "utc_jst_str=ALL_UTC", "-o", "zlog", "n1mm.adi"], cwd=d,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


# Every conversion: (name, arguments, input, outputs).
CASES = [
    ("h2l  HAMLOG CSV", ["h2l", "-o", "o.adi", "log.csv"], "log.csv", ["o.adi"]),
    ("h2l  Hamlog.hdb", ["h2l", "-o", "o.adi", "Hamlog.hdb"], "Hamlog.hdb", ["o.adi"]),
    ("h2l  zLog ALL", ["h2l", "-o", "o.adi", "zlog.all"], "zlog.all", ["o.adi"]),
    ("h2l  zLog zlo", ["h2l", "-o", "o.adi", "zlog.zlo"], "zlog.zlo", ["o.adi"]),
    ("eqsl HAMLOG CSV", ["eqsl", "-o", "o.adi", "log.csv"], "log.csv", ["o.adi"]),
    ("eqsl Hamlog.hdb", ["eqsl", "-o", "o.adi", "Hamlog.hdb"], "Hamlog.hdb", ["o.adi"]),
    ("l2h  ADIF CP932", ["l2h", "-o", "o.csv", "cp932.adi"], "cp932.adi", ["o.csv"]),
    ("l2h  ADIF UTF-8", ["l2h", "-o", "o.csv", "utf8.adi"], "utf8.adi", ["o.csv"]),
    ("l2h  ADIF, half the records warn", ["l2h", "-o", "o.csv", "warn.adi"], "warn.adi", ["o.csv"]),
    ("n1mm ADIF -> CSV+ALL+zlo", ["n1mm", "--rcvd", "APP_N1MM_EXCHANGE1", "--set", "utc_jst_str=ALL_UTC",
                                  "-o", "o", "n1mm.adi"], "n1mm.adi", ["o.csv", "o.all", "o.zlo"]),
]
