select QUELM.PKG_QUELM.Get_Empresa EMPRESA from dual
