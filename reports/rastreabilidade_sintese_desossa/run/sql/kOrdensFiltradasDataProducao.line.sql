    and l.data_producao between :data_producao_inicial and :data_producao_final 
