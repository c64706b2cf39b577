#pragma once

// The signals of a sounding read from another program's file: one creator
// per recognised column, each adding a signal whose values are taken as read
// (calcm10), shown where the cone's signal set puts it. Shared by the readers
// of the GEF files and of the foreign data-file family.

#include "model/CptTypes.h"

namespace terravox {

class TCpt;
class TSignal;

// Where the identity is drawn for a cone of that signal set.
TGeoChartPosition GetChartPos(TTVXConeSignals set, TSignalIdent ident);

// The creator of `ident`; nullptr for an identity no reader creates.
using TSignalCreator = TSignal& (*)(TCpt& ASounding);
TSignalCreator SignalCreatorOf(TSignalIdent ident);

TSignal& Create_qc(TCpt& ASounding);
TSignal& Create_fs(TCpt& ASounding);
TSignal& Create_Qst(TCpt& ASounding);
TSignal& Create_Qt(TCpt& ASounding);
TSignal& Create_Qtsens(TCpt& ASounding);
TSignal& Create_ffd1(TCpt& ASounding);
TSignal& Create_ffd2(TCpt& ASounding);
TSignal& Create_rf(TCpt& ASounding);
TSignal& Create_u1(TCpt& ASounding);
TSignal& Create_u2(TCpt& ASounding);
TSignal& Create_u3(TCpt& ASounding);
TSignal& Create_Temp(TCpt& ASounding);
TSignal& Create_Temp_EC(TCpt& ASounding);
TSignal& Create_inc_res(TCpt& ASounding);
TSignal& Create_inc_x(TCpt& ASounding);
TSignal& Create_inc_y(TCpt& ASounding);
TSignal& Create_time(TCpt& ASounding);
TSignal& Create_Er_up(TCpt& ASounding);
TSignal& Create_Er_lo(TCpt& ASounding);
TSignal& Create_Er_ave(TCpt& ASounding);
TSignal& Create_CondUp(TCpt& ASounding);
TSignal& Create_CondLo(TCpt& ASounding);
TSignal& Create_CondAve(TCpt& ASounding);
TSignal& Create_Aux1(TCpt& ASounding);

} // namespace terravox
