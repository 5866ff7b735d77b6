    and l.data_abate between :data_abate_inicial and :data_abate_final  
