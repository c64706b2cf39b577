#!/usr/bin/env python3
"""Reference values for the conductivity module's impedance calculation.

Written from the formulas alone, independently of the C++ code, with the
Python standard library. SMPcalcTest.cpp compares against the numbers this
script prints; run it to regenerate them:  python3 smp_reference.py
"""
import math

FIELD_NAMES = "A B C D E F G H I J K L M N O P Q R S TT U V".split()


def message(values):
    """CR LF, then 22 five-character fields each followed by a separator."""
    text = "\r\n"
    for i, v in enumerate(values):
        text += "%5d" % v + ("\x1d" if i == len(values) - 1 else ";")
    return text


def replace_zero(value, replacement):
    return replacement if value == 0 else value


def poly(coefficients, x):
    return sum(c * x ** k for k, c in enumerate(coefficients))


def convert(text, fosc, rsx, lsx, rsy, lsy, cal):
    if fosc == 0:
        fosc = 20000000.0
    w = 2 * math.pi * fosc
    raw = {}
    for k in range(1, 23):
        start = 3 + 6 * (k - 1)  # counted from 1
        field = text[start - 1:start - 1 + 5]
        raw[FIELD_NAMES[k - 1]] = float(field)
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, TT, U, V = (
        raw[n] for n in FIELD_NAMES)

    HIx = replace_zero(H - I, 1e-14)
    JKx = replace_zero(J - K, 1e-15)
    HIy = replace_zero(D - E, 1e-14)
    JKy = replace_zero(F - G, 1e-15)
    LM = replace_zero(L - M, 1e-16)
    NO = replace_zero(N - O, 1e-17)
    PQ = replace_zero(P - Q, 1e-18)
    RS = replace_zero(R - S, 1e-19)

    Cref, Rref = 1.032e-10, 84.375
    alc = math.atan(w * Cref * 540)
    alg = math.atan(w * 3.2e-12 * Rref)
    Ac = 1 / math.sqrt((w * Cref) ** 2 + 1 / 540 ** 2)
    Ag = 1 / math.sqrt((1 / Rref) ** 2 + (w * 3.2e-12) ** 2)

    C0 = LM * Ag / (PQ * Ac) if PQ * Ac != 0 else LM * Ag / 1e-12
    C90 = RS * Ac / (NO * Ag) if NO * Ag != 0 else RS * Ac / 1e-12
    Shift0 = math.atan((math.cos(alc) - C0 * math.cos(alg)) /
                       replace_zero(math.sin(alc) - C0 * math.sin(alg), 1e-12))
    Shift90 = math.atan((math.cos(alg) - C90 * math.cos(alc)) /
                        replace_zero(math.sin(alg) - C90 * math.sin(alc), 1e-12)) + math.pi / 2
    K0 = LM / replace_zero(math.cos(alc + Shift0) * Ac, 1e-12)
    K90 = RS / replace_zero(math.sin(alg + Shift90) * Ag, 2e-12)

    def pair(HI, JK, Rs, Ls):
        Kp = HI * K90 / replace_zero(JK * K0, 1e-13)
        Al = math.atan((math.cos(Shift0) - Kp * math.sin(Shift90)) /
                       replace_zero(Kp * math.cos(Shift90) + math.sin(Shift0), 1e-23))
        Axc = HI / replace_zero(math.cos(Al + Shift0) * K0, 2e-18)
        Axg = JK / replace_zero(math.sin(Al + Shift90) * K90, 3e-21)
        Gp = math.cos(Al) * 1e12 if Axg == 0 else math.cos(Al) / Axg
        if Axc == 0:
            Axc = 1e-10
        Cp = math.sin(Al) / Axc / w
        Az = (w * Cp) ** 2 + Gp ** 2
        divisor = Az if Az != 0 else 1e-12
        Pp = Gp / divisor - Rs
        Qp = -(w * Cp / divisor) - w * Ls
        At = math.sqrt(Pp ** 2 + Qp ** 2) if Pp ** 2 + Qp ** 2 > 0 else 1e-12
        aQP = -math.atan(Qp / (Pp if Pp != 0 else 1e-12))
        G1 = math.cos(aQP) / At
        C1 = math.sin(aQP) / At / w
        G1 = abs(G1) if Pp >= 0 else -abs(G1)
        C1 = -abs(C1) if Qp >= 0 else abs(C1)
        return G1 * 1000, C1 * 1e12

    Gx, Cx = pair(HIx, JKx, rsx, lsx)
    Gy, Cy = pair(HIy, JKy, rsy, lsy)
    Ctotx = 1000 * poly(cal["ECx"], Gx)
    Ctoty = 1000 * poly(cal["ECy"], Gy)
    dECx = max(Gx - cal["ECx80"], 0)
    dECy = max(Gy - cal["ECy80"], 0)
    Wtotx = 10 * ((Cx - cal["WCx0"]) / (cal["WCx80"] - cal["WCx0"]) * 80 + poly(cal["WCx"], dECx))
    Wtoty = 10 * ((Cy - cal["WCy0"]) / (cal["WCy80"] - cal["WCy0"]) * 80 + poly(cal["WCy"], dECy))
    Kt1 = 1 if A == B else (C - B) / (A - B)
    Kt2 = 1 if V == U else (TT - U) / (V - U)
    Kt = (Kt1 + Kt2) / 2
    Ttot = 332 * Kt - 189 - 166.7 * Kt ** 2 + 30.724 * Kt ** 3
    IonX = Ctotx / 10000 * 80 / (0.01 if Wtotx == 35 else Wtotx / 10 - 3.5) * 1000
    IonY = Ctoty / 10000 * 80 / (0.01 if Wtoty == 35 else Wtoty / 10 - 3.5) * 1000
    return [Gx, Gy, Cx, Cy, Ctotx, Ctoty, Wtotx, Wtoty, Ttot, IonX, IonY]


CAL = {
    "ECx": [0.05, 1.2, -0.03, 0.002, 0, 0, 0, 0, 0, 1e-9],
    "ECy": [0.04, 1.1, 0.01, 0, 0, 0, 0, 0, 0, 0],
    "WCx": [0.5, 0.02, 0, 0, 0, 0, 0, 0, 0, 0],
    "WCy": [0.4, 0.03, 0.001, 0, 0, 0, 0, 0, 0, 0],
    "WCx0": 6.0, "WCx80": 95.0, "ECx80": 1.5,
    "WCy0": 21.0, "WCy80": 129.0, "ECy80": 2.5,
}
# Series resistance and inductance of the leads (the settings' defaults).
LEADS = (-5.1497295317e-10, 7.0000000012e-08, -5.1497295317e-10, 7.0000000012e-08)

MESSAGES = {
    "typical": [30512, 12044, 21577, 40211, 38000, 35120, 33001, 41200, 38750, 36330,
                34020, 45000, 12000, 30500, 15200, 44100, 11800, 29900, 15500, 22010, 11990, 31990],
    "HIy zero": [30512, 12044, 21577, 40211, 40211, 35120, 33001, 41200, 38750, 36330,
                 34020, 45000, 12000, 30500, 15200, 44100, 11800, 29900, 15500, 22010, 11990, 31990],
    "A equals B": [20000, 20000, 21577, 40211, 38000, 35120, 33001, 41200, 38750, 36330,
                   34020, 45000, 12000, 30500, 15200, 44100, 11800, 29900, 15500, 22010, 11990, 31990],
}

if __name__ == "__main__":
    for name, values in MESSAGES.items():
        for fosc in (30000000.0, 0.0):
            result = convert(message(values), fosc, *LEADS, CAL)
            print('{"%s", %.1f, {%s}},' % (name, fosc, ", ".join("%.12g" % v for v in result)))
